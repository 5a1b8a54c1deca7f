// The paging of a list of entries seen through a view of a few rows: the
// first entry shown and the selected one, moved by the cursor keys. The
// caller draws and sounds its own tones from what a key moved.
#pragma once

#include <optional>

namespace ac {

class ScrollList {
 public:
  // What a key did to the view.
  enum class Move {
    kNone,        // nothing: at the end already (the caller's tone)
    kCursor,      // the selection moved within the view
    kScrollUp,    // the view moved one entry down the list: a new last row
    kScrollDown,  // the view moved one entry up the list: a new first row
    kPage,        // the view moved further: draw it all again
  };

  // `count` entries, numbered from 1, in a view of `rows`; PgUp and PgDn step
  // by `pageStep`.
  ScrollList(int count, int rows, int pageStep)
      : count_(count),
        rows_(rows),
        pageStep_(pageStep),
        greatestTop_(count - (rows - 1) > 1 ? count - (rows - 1) : 1) {}

  // A list whose entries changed under the view may go on with an earlier
  // greatest first entry.
  void holdGreatestTop(int top) { greatestTop_ = top; }
  // Returns the greatest first entry: the view filled to its last row.
  int greatestTop() const { return greatestTop_; }

  // With a selection (`current`): Up and Down move it an entry, taking the
  // view along at its edges; PgUp and PgDn move the view a page and select
  // its first entry, and on the first or last page select the first or last
  // entry. Returns what moved.
  Move lineUp(int& top, int& current) const;
  Move lineDown(int& top, int& current) const;
  Move pageUp(int& top, int& current) const;
  Move pageDown(int& top, int& current) const;
  // Returns what Up, Down, PgUp or PgDn did; nothing for any other key.
  std::optional<Move> onKey(int key, int& top, int& current) const;

  // Without a selection: PgUp and PgDn move the first entry shown a page,
  // held to the list. Returns kPage, or kNone when it stayed.
  Move pageTop(int& top, int direction) const;

 private:
  int count_;
  int rows_;
  int pageStep_;
  int greatestTop_;
};

}  // namespace ac
