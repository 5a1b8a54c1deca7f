// The paging keys on lists of a few sizes: where the view and the selection
// go, and what the caller is told moved.
#include "screen/scroll_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/screen.h"

namespace ac {
namespace {

using Move = ScrollList::Move;

struct Case {
  const char* name;
  int count, rows, step;
  int top, current;  // before the key
  int key;
  Move move;
  int wantTop, wantCurrent;
};

TEST(ScrollList, KeysMoveTheSelectionAndTheView) {
  const std::vector<Case> cases = {
      // 50 entries in 20 rows, a page of 20 (the matchup columns).
      {"Down within the view", 50, 20, 20, 1, 5, key::kDown, Move::kCursor, 1, 6},
      {"Down at the last row scrolls", 50, 20, 20, 1, 20, key::kDown, Move::kScrollUp, 2, 21},
      {"Down at the last entry", 50, 20, 20, 31, 50, key::kDown, Move::kNone, 31, 50},
      {"Up within the view", 50, 20, 20, 11, 15, key::kUp, Move::kCursor, 11, 14},
      {"Up at the first row scrolls", 50, 20, 20, 11, 11, key::kUp, Move::kScrollDown, 10, 10},
      {"Up at the first entry", 50, 20, 20, 1, 1, key::kUp, Move::kNone, 1, 1},
      {"PgDn a page", 50, 20, 20, 1, 7, key::kPgDn, Move::kPage, 21, 21},
      {"PgDn held at the last page", 50, 20, 20, 21, 25, key::kPgDn, Move::kPage, 31, 31},
      {"PgDn on the last page selects the last", 50, 20, 20, 31, 35, key::kPgDn, Move::kCursor, 31, 50},
      {"PgDn at the last entry", 50, 20, 20, 31, 50, key::kPgDn, Move::kNone, 31, 50},
      {"PgUp a page", 50, 20, 20, 31, 40, key::kPgUp, Move::kPage, 11, 11},
      {"PgUp held at the first page", 50, 20, 20, 11, 15, key::kPgUp, Move::kPage, 1, 1},
      {"PgUp on the first page selects the first", 50, 20, 20, 1, 9, key::kPgUp, Move::kCursor, 1, 1},
      {"PgUp at the first entry", 50, 20, 20, 1, 1, key::kPgUp, Move::kNone, 1, 1},
      // Fewer entries than rows: one page (the template list has 17 rows).
      {"short list, Down", 5, 17, 17, 1, 4, key::kDown, Move::kCursor, 1, 5},
      {"short list, Down at its end", 5, 17, 17, 1, 5, key::kDown, Move::kNone, 1, 5},
      {"short list, PgDn", 5, 17, 17, 1, 2, key::kPgDn, Move::kCursor, 1, 5},
      {"short list, PgUp", 5, 17, 17, 1, 3, key::kPgUp, Move::kCursor, 1, 1},
      {"empty list, Down", 0, 17, 17, 1, 1, key::kDown, Move::kNone, 1, 1},
      // Exactly one row more than the view.
      {"one more, Down at the last row", 18, 17, 17, 1, 17, key::kDown, Move::kScrollUp, 2, 18},
      {"one more, PgDn", 18, 17, 17, 1, 1, key::kPgDn, Move::kPage, 2, 2},
  };
  for (const Case& c : cases) {
    int top = c.top, current = c.current;
    std::optional<Move> m = ScrollList(c.count, c.rows, c.step).onKey(c.key, top, current);
    ASSERT_TRUE(m.has_value()) << c.name;
    EXPECT_EQ(*m, c.move) << c.name;
    EXPECT_EQ(top, c.wantTop) << c.name;
    EXPECT_EQ(current, c.wantCurrent) << c.name;
  }
}

TEST(ScrollList, OtherKeysAreTheCallers) {
  int top = 3, current = 4;
  for (int k : {key::kLeft, key::kHome, key::kEnd, key::kCtrlPgUp, key::kEnter, int{'a'}})
    EXPECT_FALSE(ScrollList(50, 20, 20).onKey(k, top, current).has_value()) << k;
  EXPECT_EQ(top, 3);
  EXPECT_EQ(current, 4);
}

// A list that lost entries under the view keeps the greatest first entry it
// was given: Down at the last row then stays on that top.
TEST(ScrollList, AHeldGreatestTop) {
  ScrollList list(30, 17, 17);
  list.holdGreatestTop(10);
  int top = 10, current = 26;
  EXPECT_EQ(list.onKey(key::kDown, top, current), Move::kScrollUp);
  EXPECT_EQ(top, 10);
  EXPECT_EQ(current, 26);
  top = 1, current = 1;
  EXPECT_EQ(list.onKey(key::kPgDn, top, current), Move::kPage);
  EXPECT_EQ(top, 10);
}

// Without a selection the first entry shown moves a page, held to the list.
TEST(ScrollList, PagesOfTheTopAlone) {
  struct TopCase {
    int count, rows, top, direction;
    Move move;
    int wantTop;
  };
  for (const TopCase& c : std::vector<TopCase>{
           {40, 10, 1, +1, Move::kPage, 11},
           {40, 10, 25, +1, Move::kPage, 31},
           {40, 10, 31, +1, Move::kNone, 31},
           {40, 10, 5, -1, Move::kPage, 1},
           {40, 10, 1, -1, Move::kNone, 1},
           {6, 10, 1, +1, Move::kNone, 1},
       }) {
    int top = c.top;
    EXPECT_EQ(ScrollList(c.count, c.rows, c.rows).pageTop(top, c.direction), c.move)
        << c.count << " " << c.top;
    EXPECT_EQ(top, c.wantTop) << c.count << " " << c.top;
  }
}

}  // namespace
}  // namespace ac
