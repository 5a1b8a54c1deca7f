// A report's rule lines and repeated page headers.
#include "engine/fields/report_junk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/stage_input.h"
#include "testing/report_fixture.h"

namespace ac {
namespace {

// The marks may differ and need not touch: "|_|*" counts four. A single other character rules a
// line out however many marks it has, as the 12 does between two runs of dashes.
TEST(ReportJunk, RuleLines) {
  struct Case {
    const char* line;
    bool rule;
  };
  const Case cases[] = {
      {"-----", true},     {"  ==== ====  ", true},
      {"+---+---+", true}, {"|_|*", true},
      {"--", false},  // two marks are too few
      {"- - ", false},     {"", false},
      {"     ", false},    {"----- 12 -----", false},
      {"-----a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isRuleLine(c.line), c.rule) << "'" << c.line << "'";
}

// Both sides are compared with blanks and digits removed, so the first header is matched as
// "ACMECORPRUN--PAGE". The whole remainder must be equal: "ACME CORP" alone is only its beginning
// and stays data.
TEST(ReportJunk, PageHeadersIgnoreBlanksAndDigits) {
  ReportJunk junk;
  junk.addPageHeader("ACME CORP   RUN 2024-01-31   PAGE 1");
  junk.addPageHeader("   2024   ");  // nothing left but digits and blanks: never a page header
  junk.addPageHeader("NAME      CITY");
  struct Case {
    const char* line;
    bool isJunk;
  };
  const Case cases[] = {
      {"ACME CORP   RUN 2024-02-01   PAGE 12", true},
      {"ACMECORP RUN -- PAGE", true},
      {"NAME      CITY", true},
      {"NAME      CITY   X", false},
      {"ACME CORP", false},
      {"  123  ", false},
      {"", false},
      {"=====", true},
      {"Smith     Leeds", false},
  };
  for (const Case& c : cases) EXPECT_EQ(junk.isJunk(c.line), c.isJunk) << "'" << c.line << "'";
  EXPECT_FALSE(ReportJunk().isJunk("NAME      CITY")) << "without a header record, only rule lines";
}

// The header record and the non-blank lines before it become the page headers, and the whole file
// is then tested against them.
TEST(ReportJunk, OfAFileTakesTheLinesUpToTheHeaderRecord) {
  testing::EngineInput fx(testing::kReport);
  ASSERT_EQ(fx.scanStatus, 0);
  std::vector<int32_t> junkLines;
  const ReportJunk junk = ReportJunk::ofFile(fx.st.files.lineIndex, testing::kReportHeader);
  for (int32_t n = 1; n <= fx.st.files.lineIndex.lineCount; ++n) {
    LineEntry* e = LineIndexGet(fx.st.files.lineIndex, n);
    std::string text;
    ReadLineText(fx.st.files.lineIndex, *e, &text);
    if (junk.isJunk(text)) junkLines.push_back(n);
  }
  // These are line numbers of kReport counted from 1, so adding or removing a line in that fixture
  // shifts them.
  EXPECT_EQ(junkLines, (std::vector<int32_t>{1, 3, 4, 8, 9, 10}));
}

}  // namespace
}  // namespace ac
