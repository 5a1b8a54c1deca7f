// The run's long steps over plain inputs: the conversion's progress,
// cancellation and output file, a template applied to a setup.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/lines/line_index.h"
#include "engine/run/job.h"
#include "engine/run/template_apply.h"
#include "testing/engine_input.h"
#include "testing/progress_recorder.h"

namespace ac {
namespace {

using testing::EngineInput;
using testing::Recorder;

// Each line holds two fields, the first made different by the number in it: for 7 the line is
// "A7,B".
std::string lines(int32_t n) {
  return testing::makeLines(n, [](int32_t i) { return "A" + std::to_string(i) + ",B"; });
}

// One target matched to input field 1, so every line gives a record.
void matchFirstField(ConversionSetup& setup) {
  // The fresh list has to come first, since it supplies the target that itemAt(1) then ties to
  // field number 1.
  buildFreshMatchups(setup.matchupList);
  setup.matchupList.itemAt(1)->inputFieldNumber = 1;
  InputField f;
  std::snprintf(f.name, sizeof f.name, "FIELD_1");
  f.number = 1;
  setup.inputFieldList.append(f);
  setup.separatorChar = ',';
  setup.surroundChar = '"';
}

// A stopped conversion removes the run's own import file, never the file of
// the output path when it writes elsewhere (a preview).
TEST(ConvertLines, CancelRemovesOnlyTheRunsOwnOutputFile) {
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "own output" : "another stream");
    EngineInput fx(lines(100));
    ASSERT_EQ(fx.scanStatus, 0);
    RunFiles& files = fx.st.files;
    files.outputPath = (fx.dir / "out.txt").string();
    // The file exists before either pass, so its absence afterwards can only come from the
    // conversion. In the first pass the fopen below empties it and makes it the run's own output.
    std::ofstream(files.outputPath) << "earlier\r\n";
    FILE* other = std::tmpfile();
    if (own) files.outputStream = std::fopen(files.outputPath.c_str(), "wb");
    matchFirstField(fx.st.setup);
    // Asked at every line: stopped at line 25, after the progress of 10 and 20.
    Recorder r(25);
    Result res = convertInput(files, fx.st.setup, own ? files.outputStream : other, stderr, r, r);
    EXPECT_EQ(res.outcome, Outcome::kCancelled);
    EXPECT_EQ(r.calls.size(), 2u);
    // Gone when the run was writing it, still there when the output went to the temporary stream.
    EXPECT_EQ(std::filesystem::exists(files.outputPath), !own);
    EXPECT_EQ(files.outputStream, nullptr);
  }
}

TEST(ConvertLines, ProgressCountsOfTheTotal) {
  EngineInput fx(lines(30));
  ASSERT_EQ(fx.scanStatus, 0);
  matchFirstField(fx.st.setup);
  Recorder r;
  FILE* out = std::tmpfile();
  Result res = convertInput(fx.st.files, fx.st.setup, out, stderr, r, r);
  EXPECT_TRUE(res.ok());
  // Thirty lines give a call at every tenth line, and the last call's count equals the total.
  EXPECT_EQ(r.calls, (std::vector<std::pair<int32_t, int32_t>>{{10, 30}, {20, 30}, {30, 30}}));
  // The conversion empties the matchups, so a second one on this setup would need matchFirstField
  // again.
  EXPECT_TRUE(fx.st.setup.matchupList.empty());
}

// In these tests kind 'D' gives a delimited setup and 'C' a columnar one; a character of 0 means
// none was given.
TemplateEntry entry(char kind, uint8_t separator, uint8_t surround, uint8_t comment, int32_t header) {
  TemplateEntry e;
  e.kind = kind;
  e.separatorChar = separator;
  e.surroundChar = surround;
  e.commentChar = comment;
  e.headerRecord = header;
  return e;
}

TEST(PrepareTemplateSetup, TheFormRulesStopWhereTheScreensWould) {
  struct Case {
    TemplateEntry e;
    const char* reason;
    // Three lines, so header record 4 is the first number past the end.
    const char* content = "* a,b\r\nA,B\r\nC,D\r\n";
  };
  // Each case breaks one rule and keeps the earlier ones. In the last, the header record is 0 and
  // the separator is present, so the lines themselves get read: two start with the comment
  // character and the third opens a quote that never closes, which leaves no line with a value.
  const Case cases[] = {
      {entry('D', 0, '"', '*', 0), kSeparatorRequired},
      {entry('D', ',', '"', '*', 4), "the template's header record 4 is past the last line (3)"},
      {entry('D', ',', '"', '*', -1), kHeaderRecordInvalid},
      {entry('C', 0, 0, '*', 4), "the template's header record 4 is past the last line (3)"},
      {entry('D', ',', '"', '*', 0), "no line of the input file gives a value with these delimiters",
       "* a,b\r\n*A,B\r\n\"C,D\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EngineInput fx(c.content);
    ASSERT_EQ(fx.scanStatus, 0);
    QuietProgress quiet;
    NeverCancelled goOn;
    Result res = prepareTemplateSetup(fx.st.files.lineIndex, fx.st.setup, c.e, stderr, quiet, goOn);
    EXPECT_EQ(res.outcome, Outcome::kInputUnusable);
    // The whole text is compared, so a case stopped by a different rule fails even though the
    // outcome is the same.
    EXPECT_EQ(res.reason, c.reason);
  }
}

TEST(PrepareTemplateSetup, DelimitedBlanksMeanNoneAndThePassMarksTheLines) {
  EngineInput fx("NAME,CITY\r\n* comment\r\n\"unpaired,x\r\nSmith,Ames\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  FILE* log = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  Result res = prepareTemplateSetup(fx.st.files.lineIndex, fx.st.setup, entry('D', ',', ' ', '*', 1), log,
                                    quiet, goOn);
  EXPECT_TRUE(res.ok()) << res.reason;
  EXPECT_EQ(fx.st.setup.fileKind, FileKind::kDelimited);
  // The entry's surround character was a blank, which a delimited setup stores as 0.
  EXPECT_EQ(fx.st.setup.surroundChar, 0);
  EXPECT_EQ(fx.st.setup.commentChar, '*');
  std::vector<int> skipped;
  for (int32_t n = 1; n <= 4; ++n)
    if (LineIndexGet(fx.st.files.lineIndex, n)->skip) skipped.push_back(n);
  // Without a surround character the unpaired quote is data.
  EXPECT_EQ(skipped, (std::vector<int>{1, 2}));
  std::fclose(log);
}

TEST(PrepareTemplateSetup, ColumnarTakesItsColumnsAsInputFields) {
  EngineInput fx("NAME      CITY\r\nSmith     Ames\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  // The columns are put in the setup before the call, as the entry built here carries none.
  // Positions count from 1 and include both ends: 1 to 10 covers "Smith" and its padding, 11 to 14
  // covers "Ames".
  fx.st.setup.columnList.append({1, 10});
  fx.st.setup.columnList.append({11, 14});
  QuietProgress quiet;
  NeverCancelled goOn;
  Result res =
      prepareTemplateSetup(fx.st.files.lineIndex, fx.st.setup, entry('C', 0, 0, '#', 1), stderr, quiet, goOn);
  EXPECT_TRUE(res.ok());
  EXPECT_EQ(fx.st.setup.fileKind, FileKind::kColumnar);
  // The entry gave 0 for both characters, yet a columnar setup ends up with blanks, the reverse of
  // the delimited case, where a blank becomes 0.
  EXPECT_EQ(fx.st.setup.separatorChar, ' ');
  EXPECT_EQ(fx.st.setup.surroundChar, ' ');
  EXPECT_EQ(fx.st.setup.commentChar, '#');
  // The comment character is stored twice for a columnar file, and both fields must agree.
  EXPECT_EQ(fx.st.setup.columnarCommentChar, '#');
  EXPECT_EQ(fx.st.setup.inputFieldCount, 2);
}

}  // namespace
}  // namespace ac
