/*
 * Checks the list's cursor rules with tables of short scenarios. A scenario is a vector of steps;
 * runCases replays it on fresh lists, once for the result of its last step and again to draw the
 * final list and cursor as a string. Because steps are replayed, each must do the same on every
 * run, so they carry their arguments by value. Payloads in the tables must be distinct and not 0,
 * since 0 stands for null and equal values would hide a wrong link. Two plain tests at the ends of
 * the range of features cover peeking and payload pointers.
 */
#include "util/item_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ac {
namespace {

using IntList = ItemList<int>;
// One step of a scenario; returns the operation's result (a count, or the
// payload landed on / taken, 0 for null) so a table row can check it.
using Step = std::function<int(IntList&)>;

// Folds a null pointer into 0, which lets one int hold either a payload or its absence.
int val(const int* p) { return p ? *p : 0; }

// Fills the list through append, so on an empty list the cursor stays unpositioned. As a last step
// it yields the final count, or 0 for no values.
Step items(std::vector<int> values) {
  return [values](IntList& l) {
    int n = 0;
    for (int v : values) n = l.append(v);
    return n;
  };
}
Step seekTo(int n) {
  return [n](IntList& l) { return val(l.seek(n)); };
}
// rewind returns nothing, so the step reports 0; rows that end with it expect 0 as well.
Step parkBefore() {
  return [](IntList& l) {
    l.rewind(false);
    return 0;
  };
}
Step parkAfter() {
  return [](IntList& l) {
    l.rewind(true);
    return 0;
  };
}
// With n above 1 the whole distance is one moveNext call, which differs from several next() steps
// only in what is checked between them.
Step next(int n = 1) {
  return [n](IntList& l) { return val(l.moveNext(n)); };
}
Step prev(int n = 1) {
  return [n](IntList& l) { return val(l.movePrev(n)); };
}
Step first() {
  return [](IntList& l) { return val(l.moveFirst()); };
}
Step last() {
  return [](IntList& l) { return val(l.moveLast()); };
}
Step append(int v) {
  return [v](IntList& l) { return l.append(v); };
}
Step prepend(int v) {
  return [v](IntList& l) { return l.prepend(v); };
}
Step insertBefore(int v) {
  return [v](IntList& l) { return l.insertBefore(v); };
}
Step insertAfter(int v) {
  return [v](IntList& l) { return l.insertAfter(v); };
}
// removeCurrent has no result of its own, so the count left is reported.
Step removeCurrent() {
  return [](IntList& l) {
    l.removeCurrent();
    return l.count();
  };
}
Step takeCurrent() {
  return [](IntList& l) {
    // A value the lists never hold: if the call returned the buffer without filling it, the row
    // would show -1 and not 0 or a payload.
    int b = -1;
    return val(l.takeCurrent(b));
  };
}
Step takeCurrentBack() {
  return [](IntList& l) {
    int b = -1;
    return val(l.takeCurrentBack(b));
  };
}
Step popFront() {
  return [](IntList& l) {
    int b = -1;
    return val(l.popFront(b));
  };
}
Step popBack() {
  return [](IntList& l) {
    int b = -1;
    return val(l.popBack(b));
  };
}
Step dropThrough() {
  return [](IntList& l) { return l.dropThroughCursor(); };
}
Step dropFrom() {
  return [](IntList& l) { return l.dropFromCursor(); };
}
Step destroy() {
  return [](IntList& l) {
    l.destroy();
    return l.count();
  };
}
// The source is built anew on each run. An empty vector gives an empty source, for which appendAll
// returns 0.
Step appendAll(std::vector<int> values) {
  return [values](IntList& l) {
    IntList source;
    for (int v : values) source.append(v);
    return l.appendAll(source);
  };
}

// The list after `steps`, its cursor drawn in: "1 [2] 3" on an item, "|1 2 3"
// parked before, "1 2 3|" parked after, "1 2 3" unpositioned, "empty". The
// cursor's links are probed on fresh replays, and "!stale" is added when
// stepping from it does not reach the neighbours the drawing shows.
std::string stateAfter(const std::vector<Step>& steps) {
  // Each probe moves the cursor, so it gets a list of its own with the same history; probing `l`
  // itself would spoil the next check.
  auto replay = [&] {
    auto l = std::make_unique<IntList>();
    for (const auto& s : steps) s(*l);
    return l;
  };
  auto l = replay();
  int idx = l->cursorIndex();
  // cursorIndex says empty from the head alone, so count and both end pointers are checked against
  // it.
  if (idx == -2) return l->count() == 0 && !l->peekFirst() && !l->peekLast() ? "empty" : "empty!count";
  std::vector<int> v;
  for (int x : *l) v.push_back(x);
  // The walk follows the next links; a length other than count() means a broken chain or a
  // miscounted change.
  if (static_cast<int>(v.size()) != l->count()) return "!count";
  std::string out;
  bool stale = false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ' ';
    if (idx == 0 && i == 0) out += '|';
    // The index counts from 1 and the loop from 0: index 2 brackets v[1], which draws 1 [2] 3.
    if (idx == static_cast<int>(i) + 1) out += "[" + std::to_string(v[i]) + "]";
    else out += std::to_string(v[i]);
  }
  if (idx == -1) {
    // Index -1 covers two states. Parked after, one step back lands on the last item;
    // unpositioned, it gives null, so no bar is drawn. For 1 2 3 the probe yields 3 or 0.
    if (val(replay()->movePrev(1)) == v.back()) out += '|';
    else if (replay()->moveNext(1) != nullptr) stale = true;  // unpositioned has nothing ahead
  } else if (idx == 0) {
    // Parked before, the first step forward must land on the first item, which fails if
    // cursorNext_ still points elsewhere.
    stale = val(replay()->moveNext(1)) != v.front();
  } else {
    size_t at = static_cast<size_t>(idx - 1);
    // Past either end the expected value is 0, matching the null of a step that parks. For [1] 2 3
    // the probes must give 1, then 2 forward and 0 back.
    stale = val(l->current()) != v[at] || val(replay()->moveNext(1)) != (at + 1 < v.size() ? v[at + 1] : 0) ||
            val(replay()->movePrev(1)) != (at > 0 ? v[at - 1] : 0);
  }
  return stale ? out + "!stale" : out;
}

// The earlier results are overwritten, so a row checks only its last step; an operation that
// matters midway needs a row of its own.
int resultOf(const std::vector<Step>& steps) {
  IntList l;
  int r = 0;
  for (const auto& s : steps) r = s(l);
  return r;
}

// One table row; `what` is printed on failure and is the only way to tell which row it was.
struct Case {
  const char* what;
  std::vector<Step> steps;
  int result;  // of the last step
  std::string state;
};

// EXPECT and not ASSERT, so a failing row does not hide the ones after it.
void runCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(resultOf(c.steps), c.result) << c.what;
    EXPECT_EQ(stateAfter(c.steps), c.state) << c.what;
  }
}

// The usual starting list, with the cursor unpositioned; rows that need it elsewhere add a step.
const Step list123 = items({1, 2, 3});

// The cursor keeps its place except at the end being extended. There a parked cursor stays outside
// the new item, and one on the end item moves onto it: appending to 1 2 [3] gives 1 2 3 [9], while
// 1 [2] 3 keeps its bracket.
TEST(ItemListTest, AppendAndPrependFollowTheCursorRules) {
  runCases({
      {"append to empty", {append(9)}, 1, "9"},
      {"append unpositioned", {list123, append(9)}, 4, "1 2 3 9"},
      {"append parked before", {list123, parkBefore(), append(9)}, 4, "|1 2 3 9"},
      {"append on first", {list123, first(), append(9)}, 4, "[1] 2 3 9"},
      {"append on middle", {list123, seekTo(2), append(9)}, 4, "1 [2] 3 9"},
      {"append on last", {list123, last(), append(9)}, 4, "1 2 3 [9]"},
      {"append parked after", {list123, parkAfter(), append(9)}, 4, "1 2 3 9|"},
      {"prepend to empty", {prepend(9)}, 1, "9"},
      {"prepend unpositioned", {list123, prepend(9)}, 4, "9 1 2 3"},
      {"prepend parked before", {list123, parkBefore(), prepend(9)}, 4, "|9 1 2 3"},
      {"prepend on first", {list123, first(), prepend(9)}, 4, "[9] 1 2 3"},
      {"prepend on middle", {list123, seekTo(2), prepend(9)}, 4, "9 1 [2] 3"},
      {"prepend on last", {list123, last(), prepend(9)}, 4, "9 1 2 [3]"},
      {"prepend parked after", {list123, parkAfter(), prepend(9)}, 4, "9 1 2 3|"},
  });
}

// From every starting state the new item becomes the current one. The five-item rows also step on
// afterwards: with 9 put before 3, next() must give 3, which shows that the cursor's links were
// renewed along with the item.
TEST(ItemListTest, InsertAtTheCursorLandsOnTheNewItem) {
  runCases({
      {"before, empty", {insertBefore(9)}, 1, "[9]"},
      {"before, parked before", {list123, parkBefore(), insertBefore(9)}, 4, "[9] 1 2 3"},
      {"before, on first", {list123, first(), insertBefore(9)}, 4, "[9] 1 2 3"},
      {"before, on middle", {list123, seekTo(2), insertBefore(9)}, 4, "1 [9] 2 3"},
      {"before, on last", {list123, last(), insertBefore(9)}, 4, "1 2 [9] 3"},
      {"before, parked after", {list123, parkAfter(), insertBefore(9)}, 4, "1 2 3 [9]"},
      {"before third of five", {items({1, 2, 3, 4, 5}), seekTo(3), insertBefore(9)}, 6, "1 2 [9] 3 4 5"},
      {"before third of five, then next",
       {items({1, 2, 3, 4, 5}), seekTo(3), insertBefore(9), next()},
       3,
       "1 2 9 [3] 4 5"},
      {"after, empty", {insertAfter(9)}, 1, "[9]"},
      {"after, parked before", {list123, parkBefore(), insertAfter(9)}, 4, "[9] 1 2 3"},
      {"after, on first", {list123, first(), insertAfter(9)}, 4, "1 [9] 2 3"},
      {"after, on middle", {list123, seekTo(2), insertAfter(9)}, 4, "1 2 [9] 3"},
      {"after, on last", {list123, last(), insertAfter(9)}, 4, "1 2 3 [9]"},
      {"after, parked after", {list123, parkAfter(), insertAfter(9)}, 4, "1 2 3 [9]"},
  });
}

// Stepping off an end parks there, and a step back returns to the end item. From [1] 2 3, next(5)
// reaches 2, then 3, and parks on the third pass, returning null. A seek beyond the count fails
// without moving, while 0 and negative positions reach the first item.
TEST(ItemListTest, NavigationParksOffEitherEnd) {
  runCases({
      {"next from unpositioned parks after", {list123, next()}, 0, "1 2 3|"},
      {"then first", {list123, next(), first()}, 1, "[1] 2 3"},
      {"prev from unpositioned parks before", {list123, prev()}, 0, "|1 2 3"},
      {"walk from rewind", {list123, parkBefore(), next(), next(), next()}, 3, "1 2 [3]"},
      {"walk past the end", {list123, parkBefore(), next(), next(), next(), next()}, 0, "1 2 3|"},
      {"back from past the end",
       {list123, parkBefore(), next(), next(), next(), next(), prev()},
       3,
       "1 2 [3]"},
      {"prev from parked after", {list123, parkAfter(), prev()}, 3, "1 2 [3]"},
      {"next from parked before", {list123, parkBefore(), next()}, 1, "[1] 2 3"},
      {"next 2", {list123, first(), next(2)}, 3, "1 2 [3]"},
      {"next past the end stops at once", {list123, first(), next(5)}, 0, "1 2 3|"},
      {"prev past the front", {list123, last(), prev(5)}, 0, "|1 2 3"},
      {"next stays parked after", {list123, parkAfter(), next()}, 0, "1 2 3|"},
      {"seek 0 is first", {list123, seekTo(0)}, 1, "[1] 2 3"},
      {"seek negative is first", {list123, seekTo(-3)}, 1, "[1] 2 3"},
      {"seek last", {list123, seekTo(3)}, 3, "1 2 [3]"},
      {"seek past count keeps cursor", {list123, seekTo(2), seekTo(4)}, 0, "1 [2] 3"},
      {"last", {list123, last()}, 3, "1 2 [3]"},
      {"rewind on empty", {parkAfter()}, 0, "empty"},
      {"first on empty", {first()}, 0, "empty"},
      {"last on empty", {last()}, 0, "empty"},
      {"seek on empty", {seekTo(1)}, 0, "empty"},
  });
}

// Uses a list directly because reads that must leave the cursor alone cannot be seen in a row's
// last result. The first half asks an empty list, destroy included.
TEST(ItemListTest, PeeksAndIndexDoNotMoveTheCursor) {
  IntList l;
  EXPECT_EQ(l.count(), 0);
  EXPECT_EQ(l.cursorIndex(), -2);
  EXPECT_EQ(l.current(), nullptr);
  EXPECT_EQ(l.peekFirst(), nullptr);
  EXPECT_EQ(l.itemAt(1), nullptr);
  l.destroy();
  EXPECT_EQ(l.count(), 0);

  for (int v : {1, 2, 3}) l.append(v);
  l.seek(2);
  // Position 0 reads the first item, just as seek does.
  EXPECT_EQ(val(l.itemAt(0)), 1);
  EXPECT_EQ(val(l.itemAt(3)), 3);
  EXPECT_EQ(l.itemAt(l.count() + 1), nullptr);
  EXPECT_EQ(val(l.peekFirst()), 1);
  EXPECT_EQ(val(l.peekLast()), 3);
  // Still 2 after the reads above, which went to both ends and past the last item.
  EXPECT_EQ(l.cursorIndex(), 2);
  EXPECT_EQ(val(l.current()), 2);
  l.rewind(false);
  EXPECT_EQ(l.cursorIndex(), 0);
  l.rewind(true);
  // The same -1 an unpositioned list gives, which is why stateAfter needs a probe to tell them
  // apart.
  EXPECT_EQ(l.cursorIndex(), -1);
}

// takeCurrent moves on to the follower and takeCurrentBack to the item before, parking when there
// is none: from 1 [2] 3 both return 2, leaving 1 [3] and [1] 3. The rows with 0 as result take
// nothing, though two of them move a parked cursor onto the end item.
TEST(ItemListTest, RemovalMovesTheCursorByOperation) {
  runCases({
      {"remove only item frees the list", {items({1}), first(), removeCurrent()}, 0, "empty"},
      {"remove last of several", {list123, last(), removeCurrent()}, 2, "1 2|"},
      {"remove middle", {list123, seekTo(2), removeCurrent()}, 2, "1 [3]"},
      {"remove first", {list123, first(), removeCurrent()}, 2, "[2] 3"},
      {"remove while parked does nothing", {list123, parkBefore(), removeCurrent()}, 3, "|1 2 3"},
      {"remove last then prev", {list123, last(), removeCurrent(), prev()}, 2, "1 [2]"},
      {"take middle", {list123, seekTo(2), takeCurrent()}, 2, "1 [3]"},
      {"take last", {list123, last(), takeCurrent()}, 3, "1 2|"},
      {"take parked before lands on first", {list123, parkBefore(), takeCurrent()}, 0, "[1] 2 3"},
      {"take parked after", {list123, parkAfter(), takeCurrent()}, 0, "1 2 3|"},
      {"take unpositioned", {list123, takeCurrent()}, 0, "1 2 3"},
      {"take only item", {items({1}), first(), takeCurrent()}, 1, "empty"},
      {"take back middle", {list123, seekTo(2), takeCurrentBack()}, 2, "[1] 3"},
      {"take back first", {list123, first(), takeCurrentBack()}, 1, "|2 3"},
      {"take back last", {list123, last(), takeCurrentBack()}, 3, "1 [2]"},
      {"take back parked after lands on last", {list123, parkAfter(), takeCurrentBack()}, 0, "1 2 [3]"},
      {"take back parked before", {list123, parkBefore(), takeCurrentBack()}, 0, "|1 2 3"},
      {"take back only item", {items({1}), first(), takeCurrentBack()}, 1, "empty"},
  });
}

// A cursor away from the popped item stays on its own item, and parked or unpositioned cursors
// keep their state. "Pop front on second" and "pop back on second to last" matter most, since
// there the popped node is the cursor's neighbour and its link must be cleared.
TEST(ItemListTest, PopAtTheEndsKeepsTheCursorConsistent) {
  runCases({
      {"pop front parked before", {list123, parkBefore(), popFront()}, 1, "|2 3"},
      {"pop front on it", {list123, first(), popFront()}, 1, "[2] 3"},
      {"pop front on second", {list123, seekTo(2), popFront()}, 1, "[2] 3"},
      {"pop front on last", {list123, last(), popFront()}, 1, "2 [3]"},
      {"pop front parked after", {list123, parkAfter(), popFront()}, 1, "2 3|"},
      {"pop front unpositioned", {list123, popFront()}, 1, "2 3"},
      {"pop front only item", {items({1}), popFront()}, 1, "empty"},
      {"pop front empty", {popFront()}, 0, "empty"},
      {"pop back parked after", {list123, parkAfter(), popBack()}, 3, "1 2|"},
      {"pop back on it", {list123, last(), popBack()}, 3, "1 [2]"},
      {"pop back on second to last", {list123, seekTo(2), popBack()}, 3, "1 [2]"},
      {"pop back on first", {list123, first(), popBack()}, 3, "[1] 2"},
      {"pop back parked before", {list123, parkBefore(), popBack()}, 3, "|1 2"},
      {"pop back unpositioned", {list123, popBack()}, 3, "1 2"},
      {"pop back only item", {items({1}), popBack()}, 1, "empty"},
  });
}

// The cursor's own item goes in both directions. Through item 2 of 1 2 3 4 frees 1 and 2 and gives
// |3 4; from item 3 frees 4 and 3 and gives 1 2|. Parked cursors free everything or nothing,
// depending on which side they stand.
TEST(ItemListTest, DropThroughAndFromTheCursor) {
  const Step list1234 = items({1, 2, 3, 4});
  runCases({
      {"through item 2 of 4", {list1234, seekTo(2), dropThrough()}, 2, "|3 4"},
      {"through first", {list1234, first(), dropThrough()}, 3, "|2 3 4"},
      {"through last frees all", {list1234, last(), dropThrough()}, 0, "empty"},
      {"through, parked after frees all", {list1234, parkAfter(), dropThrough()}, 0, "empty"},
      {"through, parked before frees nothing", {list1234, parkBefore(), dropThrough()}, 4, "|1 2 3 4"},
      {"from item 3 of 4", {list1234, seekTo(3), dropFrom()}, 2, "1 2|"},
      {"from last", {list1234, last(), dropFrom()}, 3, "1 2 3|"},
      {"from first frees all", {list1234, first(), dropFrom()}, 0, "empty"},
      {"from, parked before frees all", {list1234, parkBefore(), dropFrom()}, 0, "empty"},
      {"from, parked after frees nothing", {list1234, parkAfter(), dropFrom()}, 4, "1 2 3 4|"},
      {"empty", {dropThrough()}, 0, "empty"},
  });
}

// No cursor position may survive emptying, whichever way the list was emptied. After destroy and
// append(9), next() parks after and returns 0 rather than landing on 9, since filling does not
// position the cursor.
TEST(ItemListTest, EmptiedListStartsUnpositionedWhenFilledAgain) {
  runCases({
      {"after destroy", {list123, seekTo(2), destroy(), append(9)}, 1, "9"},
      {"after destroy, next parks after", {list123, seekTo(2), destroy(), append(9), next()}, 0, "9|"},
      {"after the last removal", {items({1}), first(), removeCurrent(), append(9), append(8)}, 2, "9 8"},
      {"after dropping all", {list123, last(), dropThrough(), prepend(9)}, 1, "9"},
  });
}

// A cursor at the end follows the batch to its final item, not to the first new one: 1 2 [3] plus
// 7 8 gives 1 2 3 7 [8]. The empty source returns 0 and changes nothing, though the list holds
// three items.
TEST(ItemListTest, AppendAllCopiesBehindTheLastItem) {
  runCases({
      {"parked after", {list123, parkAfter(), appendAll({7, 8})}, 5, "1 2 3 7 8|"},
      {"on last", {list123, last(), appendAll({7, 8})}, 5, "1 2 3 7 [8]"},
      {"on middle", {list123, seekTo(2), appendAll({7, 8})}, 5, "1 [2] 3 7 8"},
      {"parked before", {list123, parkBefore(), appendAll({7, 8})}, 5, "|1 2 3 7 8"},
      {"into empty", {appendAll({7, 8})}, 2, "7 8"},
      {"empty source", {list123, seekTo(2), appendAll({})}, 0, "1 [2] 3"},
  });

  // The rows build their source inside the step and cannot see it afterwards, so this part checks
  // that the source keeps its items and its cursor.
  IntList source;
  for (int v : {7, 8, 9}) source.append(v);
  source.seek(2);
  IntList target;
  target.append(1);
  // One item already there plus three copied makes 4.
  EXPECT_EQ(target.appendAll(source), 4);
  EXPECT_EQ(source.count(), 3);
  EXPECT_EQ(source.cursorIndex(), 2);
  // The source's cursor stood on 8, so its next link must still lead to 9 in its own chain.
  EXPECT_EQ(val(source.moveNext()), 9);
}

// Changing `text` after the first append must not reach the stored item, while writing through the
// returned pointer must.
TEST(ItemListTest, ItemsAreCopiesChangedInPlaceThroughTheirPayload) {
  ItemList<std::string> l;
  std::string text = "SMITH";
  l.append(text);
  text = "JONES";
  l.append(text);
  std::string* p = l.moveFirst();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, "SMITH");
  *p = "BROWN";
  // Each item has its own node, so growing the list moves no payload.
  l.append("LAST");  // the pointer survives other insertions
  EXPECT_EQ(*p, "BROWN");
  EXPECT_EQ(*l.itemAt(1), "BROWN");
  EXPECT_EQ(*l.itemAt(2), "JONES");
}

}  // namespace
}  // namespace ac
