/*
 * Works out where a list's view and selection go when a key is pressed. The caller owns `top` and
 * `current`, and the moves change them in place, while the object keeps only the list's measures.
 * `onKey` passes the four cursor keys to their moves, which leave both values alone when they
 * return `kNone`.
 */
#include "screen/scroll_list.h"

#include <algorithm>

#include "screen/screen.h"

namespace ac {

ScrollList::Move ScrollList::lineUp(int& top, int& current) const {
  if (current <= 1) return Move::kNone;
  --current;
  if (current >= top) return Move::kCursor;
  top = current;
  return Move::kScrollDown;
}

ScrollList::Move ScrollList::lineDown(int& top, int& current) const {
  if (current >= count_) return Move::kNone;
  ++current;
  if (current < top + rows_) return Move::kCursor;
  // Under a held greatest top the view may stay put, and the selection then falls back to its last
  // row: 10 + 17 - 1 = 26.
  top = std::min(top + 1, greatestTop());
  current = top + rows_ - 1;
  return Move::kScrollUp;
}

ScrollList::Move ScrollList::pageUp(int& top, int& current) const {
  if (top == 1) {
    if (current == 1) return Move::kNone;
    current = 1;
    return Move::kCursor;
  }
  top = std::max(top - pageStep_, 1);
  current = top;
  return Move::kPage;
}

ScrollList::Move ScrollList::pageDown(int& top, int& current) const {
  if (top >= greatestTop()) {
    if (current >= count_) return Move::kNone;
    current = count_;
    return Move::kCursor;
  }
  top = std::min(top + pageStep_, greatestTop());
  current = top;
  return Move::kPage;
}

std::optional<ScrollList::Move> ScrollList::onKey(int k, int& top, int& current) const {
  switch (k) {
    case key::kUp: return lineUp(top, current);
    case key::kDown: return lineDown(top, current);
    case key::kPgUp: return pageUp(top, current);
    case key::kPgDn: return pageDown(top, current);
    default: return std::nullopt;
  }
}

ScrollList::Move ScrollList::pageTop(int& top, int direction) const {
  // The range is valid only while the greatest top is at least 1.
  int moved = std::clamp(top + direction * pageStep_, 1, greatestTop());
  if (moved == top) return Move::kNone;
  top = moved;
  return Move::kPage;
}

}  // namespace ac
