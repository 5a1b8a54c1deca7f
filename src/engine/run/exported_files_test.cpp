// Files as contact and list programs export them, converted as a saved
// template converts them: records across lines, quotes inside values, and
// refused lines logged as the file holds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/run/job.h"
#include "engine/run/template_apply.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::EngineInput;
using testing::readAndClose;

using namespace target;

struct Converted {
  std::string import, log;
};

// The template's delimiters and header record applied to `content` (its
// header check and pass), then the conversion with the (target, field)
// matches.
Converted convert(const std::string& content, uint8_t separator, int32_t header,
                  const std::vector<std::pair<int, int>>& matches, int fields) {
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  TemplateEntry e;
  e.kind = 'D';
  e.separatorChar = separator;
  e.surroundChar = '"';
  e.commentChar = '*';
  e.headerRecord = header;
  testing::matchFields(setup, fields, matches);
  FILE* log = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  Result r = prepareTemplateSetup(fx.st.files.lineIndex, setup, e, log, quiet, goOn);
  EXPECT_TRUE(r.ok()) << r.reason;
  const std::string outPath = (fx.dir / "out.txt").string();
  r = convertInput(fx.st.files, setup, std::fopen(outPath.c_str(), "wb"), log, quiet, goOn);
  EXPECT_TRUE(r.ok()) << r.reason;
  return {readAndClose(std::fopen(outPath.c_str(), "rb")), readAndClose(log)};
}

TEST(ExportedFiles, ARecordAcrossLinesIsOneRecord) {
  struct Case {
    const char* name;
    std::string content;
    std::string import;
  };
  const Case cases[] = {
      // The reproduction, LF line ends.
      {"formatted address",
       "First Name,Last Name,Address 1 - Formatted\n"
       "Ann,Lee,\"1 Elm St\n"
       "Reno, NV 89501\n"
       "US\"\n"
       "Bob,Ray,\n",
       "Lee,,Ann,,,\"1 Elm St Reno, NV 89501 US\"\r\n"
       "Ray,,Bob,,,\r\n"},
      // A middle line that would split cleanly on its own is no record.
      {"three lines, CR LF",
       "First Name,Last Name,Address 1 - Formatted\r\n"
       "Ann,Lee,\"Apt 1207\r\n"
       "Chicago, IL 60640\r\n"
       "US\"\r\n",
       "Lee,,Ann,,,\"Apt 1207 Chicago, IL 60640 US\"\r\n"},
      // Blank lines and trailing blanks inside the value are kept, each line end a blank.
      {"blank line inside",
       "First,Last,Note\r\n"
       "Ann,Lee,\"call  \r\n"
       "\r\n"
       "after 5\"  \r\n",
       "Lee,,Ann,,,call    after 5\r\n"},
      {"CR line ends",
       "First,Last,Note\r"
       "Ann,Lee,\"a\r"
       "b\"\r",
       "Lee,,Ann,,,a b\r\n"},
      // Only the file's own line end is one: a lone CR in an LF file stays text.
      {"a lone CR in an LF file",
       "First,Last,Note\n"
       "Ann,Lee,\"a\rb\n"
       "c\"\n",
       "Lee,,Ann,,,a\rb c\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converted got = convert(c.content, ',', 1, {{kFirstName, 1}, {kLastName, 2}, {kAddress1, 3}}, 3);
    EXPECT_EQ(got.import, c.import);
    EXPECT_EQ(got.log, "");
  }
}

// A desktop mail client's export: every value quoted, the street's second
// line inside the street value.
TEST(ExportedFiles, MailClientContacts) {
  const std::string content =
      "\"Title\",\"First Name\",\"Last Name\",\"Business Street\",\"Business City\",\"Business State\","
      "\"Business Postal Code\"\r\n"
      "\"Mr.\",\"John\",\"Smith\",\"1 Main St\r\n"
      "Suite 200\",\"Boston\",\"MA\",\"02108\"\r\n"
      "\"Ms.\",\"Jane\",\"Doe\",\"5 Oak Ave\",\"Austin\",\"TX\",\"78701\"\r\n"
      "\"Dr.\",\"Li\",\"Wu\",\"9 Pine Rd\r\n"
      "Floor 3\r\n"
      "Room 12\",\"Reno\",\"NV\",\"89501\"\r\n";
  Converted got = convert(
      content, ',', 1,
      {{kSalutation, 1}, {kFirstName, 2}, {kLastName, 3}, {kAddress1, 4}, {kCity, 5}, {kState, 6}, {kZip, 7}},
      7);
  EXPECT_EQ(got.import,
            "Smith,,John,Mr.,,1 Main St Suite 200,,,Boston,,MA,02108\r\n"
            "Doe,,Jane,Ms.,,5 Oak Ave,,,Austin,,TX,78701\r\n"
            "Wu,,Li,Dr.,,9 Pine Rd Floor 3 Room 12,,,Reno,,NV,89501\r\n");
  EXPECT_EQ(got.log, "");
}

// Where the record across lines cannot be one, its first line is refused on
// its own and the next line is read as a line again.
TEST(ExportedFiles, ARecordThatCannotBeOneRefusesItsFirstLine) {
  std::string tooLong = "First,Last,Note\r\nAnn,Lee,\"1\r\n";
  for (int i = 2; i <= 20; ++i) tooLong += std::to_string(i) + "\r\n";
  tooLong += "21\"\r\nBob,Ray,x\r\n";
  struct Case {
    const char* name;
    std::string content;
    std::string import, log;
  };
  const Case cases[] = {
      {"more values than the header", "First,Last,Note\r\nAnn,Lee,\"a\r\nb\",c\r\nBob,Ray,x\r\n",
       "Ray,,Bob,,,x\r\n",
       "Unmatched delimiters in line: 2 - line follows:\n  Ann,Lee,\"a\n  (Line ignored)\n"
       "Unmatched delimiters in line: 3 - line follows:\n  b\",c\n  (Line ignored)\n"},
      {"not split cleanly", "First,Last,Note\r\nAnn,Lee,\"a\r\nb\" c\r\nBob,Ray,x\r\n", "Ray,,Bob,,,x\r\n",
       "Unmatched delimiters in line: 2 - line follows:\n  Ann,Lee,\"a\n  (Line ignored)\n"
       "Unmatched delimiters in line: 3 - line follows:\n  b\" c\n  (Line ignored)\n"},
      {"21 lines", tooLong,
       // Lines 3 to 21 are records of their own; line 22 opens a quoted part it does not close.
       [] {
         std::string s;
         for (int i = 2; i <= 20; ++i) s += ",," + std::to_string(i) + ",,,\r\n";
         return s + "Ray,,Bob,,,x\r\n";
       }(),
       "Unmatched delimiters in line: 2 - line follows:\n  Ann,Lee,\"1\n  (Line ignored)\n"
       "Unmatched delimiters in line: 22 - line follows:\n  21\"\n  (Line ignored)\n"},
      {"not closed at the end of the file", "First,Last,Note\r\nAnn,Lee,\"a\r\nb\r\n", ",,b,,,\r\n",
       "Unmatched delimiters in line: 2 - line follows:\n  Ann,Lee,\"a\n  (Line ignored)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converted got = convert(c.content, ',', 1, {{kFirstName, 1}, {kLastName, 2}, {kAddress1, 3}}, 3);
    EXPECT_EQ(got.import, c.import);
    EXPECT_EQ(got.log, c.log);
  }
}

TEST(ExportedFiles, QuotesInsideAValueStayAsWritten) {
  Converted comma = convert("Last,First\r\nSmith \"Jr\",John\r\nLee \"Jr, Sr\",Ann\r\n", ',', 1,
                            {{kLastName, 1}, {kFirstName, 2}}, 2);
  EXPECT_EQ(comma.import, "\"Smith \"\"Jr\"\"\",,John\r\n\"Lee \"\"Jr, Sr\"\"\",,Ann\r\n");
  EXPECT_EQ(comma.log, "");
  Converted tab =
      convert("Note\tName\r\nlikes \"quotes\"\tBob\r\n", '\t', 1, {{kLastName, 1}, {kFirstName, 2}}, 2);
  EXPECT_EQ(tab.import, "\"likes \"\"quotes\"\"\",,Bob\r\n");
  EXPECT_EQ(tab.log, "");
}

// The log shows a refused line as the file holds it: its pairs of quotes and
// its trailing blanks as written.
TEST(ExportedFiles, ARefusedLineIsLoggedAsWritten) {
  Converted got = convert("First,Last\r\nSusan,\"Wu \"\"Suzy\"\"\" x,88 Pine St   \r\nBob,Ray\r\n", ',', 1,
                          {{kFirstName, 1}, {kLastName, 2}}, 2);
  EXPECT_EQ(got.import, "Ray,,Bob\r\n");
  EXPECT_EQ(got.log,
            "Non-blank found where delimiter expected: 2 - line follows:\n"
            "  Susan,\"Wu \"\"Suzy\"\"\" x,88 Pine St   \n"
            "  (Line ignored)\n");
}

}  // namespace
}  // namespace ac
