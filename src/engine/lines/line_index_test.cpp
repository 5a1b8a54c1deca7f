/*
 * Exercises the line index and its read-ahead cursor on generated input files whose line offsets
 * and kept lengths are computed here independently and compared with what the index returns. Most
 * tests build an EngineInput, which writes the input, opens the index and scans; the others stop
 * at an earlier stage and do the rest by hand. Lines are then fetched with LineIndexGet, which may
 * move the 200-entry window, so the order of the gets decides whether an entry comes from memory
 * or from the spill file. Many checks rest on that: they move the window away and back to force a
 * reload.
 */
#include "engine/lines/line_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/stage_input.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::EngineInput;

// Line n: "LINE n" and n % 4 trailing blanks, so kept lengths differ from raw ones.
std::string lineText(int32_t n) {
  return "LINE " + std::to_string(n) + std::string(static_cast<size_t>(n % 4), ' ');
}

struct Expected {
  int64_t offset;
  uint16_t length;
};

std::vector<Expected> expectedEntries(int32_t count) {
  std::vector<Expected> out;
  int64_t pos = 0;
  for (int32_t n = 1; n <= count; ++n) {
    std::string raw = lineText(n);
    out.push_back({pos, static_cast<uint16_t>(5 + std::to_string(n).size())});
    pos += static_cast<int64_t>(raw.size()) + 2;
  }
  return out;
}

std::string content(int32_t count) { return testing::makeLines(count, lineText); }

std::vector<std::string> spillNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    if (name.rfind("@TF", 0) == 0) names.push_back(name);
  }
  // Directory iteration has no defined order; sorting lets callers compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::pair<int32_t, int32_t> window(const testing::EngineState& st) {
  return {st.files.lineIndex.first, st.files.lineIndex.last};
}

// Fetching the line may move the window, so a caller that checks the placement afterwards sees the
// effect of this get. A failed ASSERT leaves only this helper, and the calling test goes on.
void expectLine(testing::EngineState& st, int32_t n, const Expected& want) {
  LineEntry* e = LineIndexGet(st.files.lineIndex, n);
  ASSERT_NE(e, nullptr) << "line " << n;
  EXPECT_EQ(e->offset, want.offset) << "line " << n;
  EXPECT_EQ(e->length, want.length) << "line " << n;
  EXPECT_EQ(ReadLineText(st.files.lineIndex, *e), "LINE " + std::to_string(n));
}

// The state expected right after the scan, before any get: a window of {1, 0} is the empty one,
// and spillAfterScan tells whether the spill file is still there once the scan is over.
struct SizeCase {
  int32_t lines;
  int scanStatus;
  std::pair<int32_t, int32_t> windowAfterScan;
  bool spillAfterScan;
};

// GoogleTest calls this to describe the parameter in a failure message.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.lines << " lines"; }

class LineIndexSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LineIndexSizes, ServesEveryLineAndLeavesNoSpillFile) {
  const SizeCase& c = GetParam();
  EngineInput fx(content(c.lines));
  ASSERT_EQ(fx.openStatus, 0);
  EXPECT_EQ(fx.scanStatus, c.scanStatus);
  EXPECT_EQ(window(fx.st), c.windowAfterScan);
  EXPECT_EQ(spillNames(fx.dir).size(), c.spillAfterScan ? 1u : 0u);

  std::vector<Expected> want = expectedEntries(c.lines);
  for (int32_t n = 1; n <= fx.st.files.lineIndex.lineCount; ++n)
    expectLine(fx.st, n, want[static_cast<size_t>(n - 1)]);

  // Outside 1 .. line count: null, and the window stays where it was.
  auto before = window(fx.st);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 0), nullptr);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, fx.st.files.lineIndex.lineCount + 1), nullptr);
  EXPECT_EQ(window(fx.st), before);

  // Closed explicitly while the fixture still exists, so that the removal of the spill file can be
  // seen in the directory.
  LineIndexClose(fx.st.files.lineIndex);
  EXPECT_TRUE(spillNames(fx.dir).empty());
}

// The counts sit on the window's edge: 200 lines fit in memory and leave no spill file, 201 is the
// first count that needs one. An empty input gives scan status 8 and an empty window.
INSTANTIATE_TEST_SUITE_P(Counts, LineIndexSizes,
                         ::testing::Values(SizeCase{0, 8, {1, 0}, false}, SizeCase{200, 0, {1, 200}, false},
                                           SizeCase{201, 0, {1, 200}, true},
                                           SizeCase{1000, 0, {1, 200}, true}),
                         [](const auto& tc) { return std::to_string(tc.param.lines) + "Lines"; });

// A miss puts the line at index 99, which would start the window at 201 - 99 = 102; the start is
// pulled back to 2 so that the window stays full and ends at the last line.
TEST(LineIndex, Line201MovesTheWindowToItsEnd) {
  EngineInput fx(content(201));
  ASSERT_EQ(fx.scanStatus, 0);
  expectLine(fx.st, 201, expectedEntries(201)[200]);
  EXPECT_EQ(window(fx.st), std::make_pair(2, 201));
}

TEST(LineIndex, WindowPlacementOnAMiss) {
  EngineInput fx(content(1000));
  ASSERT_EQ(fx.scanStatus, 0);
  std::vector<Expected> want = expectedEntries(1000);
  struct Step {
    int32_t line;
    int32_t first, last;
  };
  // On a miss the window starts at line - 99, held within 1 and 801 (1000 lines less 199). So 500
  // gives 401 and 899 gives 800, while 1000 would give 901 and is held to 801. The steps depend on
  // their order: 100 finds the window left by 99 and causes no reload.
  const Step steps[] = {
      {150, 1, 200},     // inside: no reload
      {500, 401, 600},   // line at index 99
      {899, 800, 999},   // 100 lines after it still fit
      {1, 1, 200},       // near the start
      {900, 801, 1000},  // the window ends at the last line
      {1, 1, 200},      {1000, 801, 1000}, {99, 1, 200}, {100, 1, 200}, {301, 202, 401},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("line " + std::to_string(s.line));
    expectLine(fx.st, s.line, want[static_cast<size_t>(s.line - 1)]);
    EXPECT_EQ(window(fx.st), std::make_pair(s.first, s.last));
  }
}

TEST(LineIndex, StoredSkipSurvivesWindowMoves) {
  EngineInput fx(content(1000));
  ASSERT_EQ(fx.scanStatus, 0);
  LineIndexGet(fx.st.files.lineIndex, 5)->skip = 1;
  LineIndexStore(fx.st.files.lineIndex, 5);
  LineIndexGet(fx.st.files.lineIndex, 6)->skip = 1;  // window copy only
  LineIndexGet(fx.st.files.lineIndex, 950)->skip = 1;
  LineIndexStore(fx.st.files.lineIndex, 950);

  ASSERT_NE(LineIndexGet(fx.st.files.lineIndex, 900), nullptr);
  ASSERT_EQ(window(fx.st), std::make_pair(801, 1000));
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 950)->skip, 1);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 5)->skip, 1);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 6)->skip, 0);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 950)->skip, 1);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 5)->offset, expectedEntries(5)[4].offset);
}

// With 50 lines the window holds the whole index, so storing an entry has to work with no spill
// file and must not create one.
TEST(LineIndex, InMemorySkipNeedsNoSpillFile) {
  EngineInput fx(content(50));
  ASSERT_EQ(fx.scanStatus, 0);
  LineIndexGet(fx.st.files.lineIndex, 7)->skip = 1;
  LineIndexStore(fx.st.files.lineIndex, 7);
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 7)->skip, 1);
  EXPECT_TRUE(spillNames(fx.dir).empty());
}

TEST(LineIndex, TextSlotIsReusedUntilTheWindowMoves) {
  EngineInput fx(content(1000));
  ASSERT_EQ(fx.scanStatus, 0);
  LineEntry* e = LineIndexGet(fx.st.files.lineIndex, 3);
  const std::string* first = &ReadLineText(fx.st.files.lineIndex, *e);
  EXPECT_EQ(*first, "LINE 3");
  // Same address, not just equal text: the second read reuses the string in the entry's slot.
  EXPECT_EQ(&ReadLineText(fx.st.files.lineIndex, *e), first);

  // Starts out longer than the line, so leftover characters would show if the read did not replace
  // the whole contents.
  std::string buffer = "old contents, longer than the line";
  EXPECT_EQ(&ReadLineText(fx.st.files.lineIndex, *LineIndexGet(fx.st.files.lineIndex, 4), &buffer), &buffer);
  EXPECT_EQ(buffer, "LINE 4");
  EXPECT_FALSE(LineIndexGet(fx.st.files.lineIndex, 4)->text);

  LineIndexGet(fx.st.files.lineIndex, 700);
  EXPECT_FALSE(LineIndexGet(fx.st.files.lineIndex, 3)->text);
  ReadLineText(fx.st.files.lineIndex, *LineIndexGet(fx.st.files.lineIndex, 3));
  LineIndexReleaseTexts(fx.st.files.lineIndex);
  EXPECT_FALSE(LineIndexGet(fx.st.files.lineIndex, 3)->text);
}

TEST(LineIndex, TwoRunsShareAWorkDirectory) {
  // Both indexes are open before either is filled, as two programs started
  // side by side would be.
  EngineInput a(content(1000), EngineInput::kIndexOpen);
  std::string otherText =
      testing::makeLines(1000, [](int32_t n) { return "OTHER LINE " + std::to_string(n); });
  // Passing `a` places the second run in the same work directory, where the first spill name is
  // already taken.
  EngineInput b(otherText, a, EngineInput::kIndexOpen);
  ASSERT_EQ(a.openStatus, 0);
  ASSERT_EQ(b.openStatus, 0);
  EXPECT_EQ(spillNames(a.dir), (std::vector<std::string>{"@TF00001.@PG", "@TF00002.@PG"}));
  ASSERT_EQ(a.scan(), 0);
  ASSERT_EQ(b.scan(), 0);

  std::vector<Expected> want = expectedEntries(1000);
  for (int32_t n : {700, 3, 1000}) {
    expectLine(a.st, n, want[static_cast<size_t>(n - 1)]);
    LineEntry* e = LineIndexGet(b.st.files.lineIndex, n);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ReadLineText(b.st.files.lineIndex, *e), "OTHER LINE " + std::to_string(n));
  }

  LineIndexClose(a.st.files.lineIndex);
  EXPECT_EQ(spillNames(a.dir), std::vector<std::string>{"@TF00002.@PG"});
  LineEntry* e = LineIndexGet(b.st.files.lineIndex, 400);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ReadLineText(b.st.files.lineIndex, *e), "OTHER LINE 400");
  LineIndexClose(b.st.files.lineIndex);
  EXPECT_TRUE(spillNames(a.dir).empty());
}

TEST(LineIndex, PlantedLinkUnderTheSpillNameIsNotFollowed) {
  EngineInput fx(content(1000), EngineInput::kFileOnly);
  fs::path victim = fx.dir / "victim.dat";
  std::ofstream(victim, std::ios::binary) << "precious";
  fs::create_symlink(victim, fx.dir / "@TF00001.@PG");
  // This link points at nothing. An existence check that follows links would call the name free,
  // and a plain create would then make the target; the name has to count as taken.
  fs::create_symlink(fx.dir / "created-through-link", fx.dir / "@TF00002.@PG");

  ASSERT_EQ(fx.openIndex(), 0);
  EXPECT_EQ(fs::path(fx.st.files.lineIndex.spillPath).filename(), "@TF00003.@PG");
  ASSERT_EQ(fx.scan(), 0);
  expectLine(fx.st, 999, expectedEntries(999)[998]);

  std::string kept;
  std::getline(std::ifstream(victim, std::ios::binary), kept);
  EXPECT_EQ(kept, "precious");
  EXPECT_FALSE(fs::exists(fx.dir / "created-through-link"));
  EXPECT_TRUE(fs::is_symlink(fx.dir / "@TF00001.@PG"));
  // The spill file holds data about the input, and its mode must give group and others no access.
  EXPECT_EQ(fs::status(fx.dir / "@TF00003.@PG").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  LineIndexClose(fx.st.files.lineIndex);
  EXPECT_FALSE(fs::exists(fx.dir / "@TF00003.@PG"));
  EXPECT_TRUE(fs::is_symlink(fx.dir / "@TF00001.@PG"));  // not ours to delete
}

TEST(LineIndex, OpenFailsWithoutAWorkDirectory) {
  EngineInput fx("A\r\n", EngineInput::kFileOnly);
  // The directory is never created, so no spill file can be made: opening gives status 18 and the
  // index stays unopened.
  fx.st.files.workPath = (fx.dir / "missing").string();
  EXPECT_EQ(fx.openIndex(), 18);
  EXPECT_FALSE(fx.st.files.lineIndex.opened);
}

// Offsets of 4 GiB and more go through the spill file and reach the text.
TEST(LineIndex, OffsetsBeyondFourGiB) {
  EngineInput fx("", EngineInput::kIndexOpen);
  ASSERT_EQ(fx.openStatus, 0);
  // 5 * 2^30 is 5368709120, above the 4294967296 that 32 bits can count. The shift is done in 64
  // bits because it would overflow an int.
  const int64_t far = int64_t{5} << 30;
  {
    // A sparse file: only the far end holds data.
    int fd = ::open(fx.inputFile.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char text[] = "FAR AWAY";
    ASSERT_EQ(::pwrite(fd, text, 8, far + 300), 8);
    ::close(fd);
  }
  const int32_t count = 450;
  LineRecords records;
  for (int32_t n = 1; n <= count; ++n) {
    // The extent stays 0, meaning not known, so reading the text takes `length` bytes and checks
    // no line end; the file has none here.
    LineEntry e;
    e.offset = far + n;
    e.length = static_cast<uint16_t>(n == 300 ? 8 : 1);
    records.add(e);
  }
  // The scan is not run, so its line count is set by hand; gets are answered only within
  // 1..lineCount.
  fx.st.files.lineIndex.lineCount = count;
  ASSERT_EQ(LineIndexAppend(fx.st.files.lineIndex, records, 0, records.count()), Outcome::kDone);
  ASSERT_EQ(LineIndexFinish(fx.st.files.lineIndex), Outcome::kDone);
  LineEntry* e = LineIndexGet(fx.st.files.lineIndex, 300);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(window(fx.st), std::make_pair(201, 400));
  EXPECT_EQ(e->offset, far + 300);
  EXPECT_EQ(ReadLineText(fx.st.files.lineIndex, *e), "FAR AWAY");
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 1)->offset, far + 1);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// The long steps read entries ahead, past the window: they must see what
// the index holds, skip marks stored in the spill file and those only in the
// window alike, and leave the window where it was.
TEST(LineEntryCursor, GivesTheIndexEntriesInOrder) {
  // 150 lines fit in the window; 3000 exceed both the window and the cursor's read-ahead of 1024
  // entries, so several loads are needed.
  for (int32_t count : {150, 3000}) {
    SCOPED_TRACE(std::to_string(count) + " lines");
    EngineInput fx(content(count));
    ASSERT_EQ(fx.scanStatus, 0);
    std::vector<int32_t> skipped = {5, count - 1};
    for (int32_t n : skipped) ASSERT_TRUE(LineIndexMarkSkip(fx.st.files.lineIndex, n).ok());
    ASSERT_NE(LineIndexGet(fx.st.files.lineIndex, count / 2), nullptr);
    LineIndexGet(fx.st.files.lineIndex, count / 2 + 7)->skip = 1;  // in the window only
    skipped.push_back(count / 2 + 7);
    const auto before = window(fx.st);

    LineEntryCursor cursor(fx.st.files.lineIndex);
    const std::vector<Expected> want = expectedEntries(count);
    for (int32_t n = 1; n <= count; ++n) {
      const LineEntry* e = cursor.get(n);
      ASSERT_NE(e, nullptr) << "line " << n;
      EXPECT_EQ(e->offset, want[static_cast<size_t>(n - 1)].offset) << "line " << n;
      EXPECT_EQ(e->length, want[static_cast<size_t>(n - 1)].length) << "line " << n;
      const bool skip = std::find(skipped.begin(), skipped.end(), n) != skipped.end();
      EXPECT_EQ(e->skip, skip ? 1 : 0) << "line " << n;
    }
    EXPECT_EQ(cursor.get(count + 1), nullptr);
    EXPECT_EQ(window(fx.st), before);
  }
}

TEST(LineEntryCursor, ASpillFileCutShortFailsTheIndex) {
  EngineInput fx(content(3000));
  ASSERT_EQ(fx.scanStatus, 0);
  ASSERT_EQ(::ftruncate(fx.st.files.lineIndex.spillFd, kSpillRecordSize * 1500), 0);
  LineEntryCursor cursor(fx.st.files.lineIndex);
  EXPECT_NE(cursor.get(1), nullptr);
  EXPECT_EQ(cursor.get(2000), nullptr);
  EXPECT_EQ(LineIndexFault(fx.st.files.lineIndex, nullptr, 2000).outcome, Outcome::kLineIndexFailed);
}

}  // namespace
}  // namespace ac
