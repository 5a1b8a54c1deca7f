// A ZIP column of ZIP+4 codes, as CRM exports and list vendors write it: F7
// matches ZIP and ZIP4EXT to it, so that ZIP gets five digits and ZIP4EXT
// the four, where ZIP alone would take all ten characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/preview_values.h"
#include "engine/core/import_layout.h"
#include "engine/core/records.h"
#include "engine/fields/header_suggest.h"
#include "engine/fields/input_fields.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using namespace target;

// No popup may open for a ZIP column: each question asked fails the case.
class NoPopup final : public SuggestQuestions {
 public:
  // The failure is recorded without ending the test, so the remaining checks still run and show
  // what the popup would have affected.
  int format(const InputField& field, FieldKind) override {
    ADD_FAILURE() << "format popup for " << field.name;
    return -1;
  }
  bool isSalutation(std::string_view) override { return false; }
  // The test looks for this same format in the ZIP field's formatCode when both targets are
  // matched.
  int zipPlus4Format() override { return format::kStateZip; }
};

// One header and its ZIP values, with the matchups expected after the suggestion and the two ZIP
// fields expected in the first converted record.
struct ZipCase {
  const char* what;
  std::string header;             // Last Name, the ZIP column, a third
  std::vector<std::string> zips;  // the ZIP column's value in each record
  bool zip4Matched;               // ZIP4EXT goes with ZIP
  std::string firstZip, firstZip4;
  bool userTookZip4 = false;  // ZIP4EXT matched to field 3 before F7
};

// Finds a field by counting commas: for import field 2 of Doe,,Al the start moves to 4, then to 5,
// and Al is returned. A comma inside a quoted value would be counted too, so the cases use values
// without one.
std::string recordField(const std::string& record, int target) {
  size_t at = 0;
  for (int i = 0; i < importFieldOf(target); ++i) at = record.find(',', at) + 1;
  return record.substr(at, record.find_first_of(",\r", at) - at);
}

TEST(Zip4Suggest, AColumnOfZipPlus4CodesFeedsZipAndZip4Ext) {
  // The deciding share is of the values that are not blank. In the blank case two of three are
  // ZIP+4 codes, which is enough, while two of all five would not be; one of two is exactly half
  // and leaves ZIP4EXT unmatched.
  const ZipCase cases[] = {
      {"CRM export",
       "Last Name,Mailing Zip/Postal Code,Shoe Size",
       {"33130-2210", "89501-1234", "89801"},
       true,
       "33130",
       "2210"},
      {"nine digits", "Last Name,ZIP,Shoe Size", {"331302210", "895011234"}, true, "33130", "2210"},
      {"blank values are not counted",
       "Last Name,Zip Code,Shoe Size",
       {"33130-2210", "  ", "", "89501-1234", "89801"},
       true,
       "33130",
       "2210"},
      {"half is not more than half",
       "Last Name,ZIP,Shoe Size",
       {"33130-2210", "89801"},
       false,
       "33130-2210",
       ""},
      {"five-digit codes", "Last Name,ZIP,Shoe Size", {"33130", "89801-12"}, false, "33130", ""},
      {"ZIP4EXT already matched", "Last Name,ZIP,Plus Four", {"33130-2210"}, false, "33130-2210", "x", true},
  };
  for (const ZipCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content = c.header + "\n";
    for (const std::string& z : c.zips) content += "Doe," + z + ",x\n";
    testing::EngineInput fx(content);
    ASSERT_EQ(fx.scanStatus, 0);
    ConversionSetup& setup = fx.st.setup;
    setup.fileKind = FileKind::kDelimited;
    setup.separatorChar = ',';
    setup.headerRecord = 1;
    buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, setup, 2, 1, 3);
    buildFreshMatchups(setup.matchupList);
    // The user's own match has to come after the fresh matchups, which would clear it, and before
    // the suggestion, which must leave it alone.
    if (c.userTookZip4) testing::matchTo(setup, 3, {kZip4Ext});

    HeaderSample sample;
    sample.names = headerRecordValues(fx.st.files.lineIndex, setup);
    ValueList values;
    for (int32_t n = 2; n <= fx.st.files.lineIndex.lineCount; ++n) {
      ASSERT_TRUE(lineValues(fx.st.files.lineIndex, setup, n, values));
      std::vector<std::string>& record = sample.records.emplace_back();
      // The values are copied into strings of the sample's own, as the next lineValues call
      // refills the same list.
      for (const std::string& v : values) record.push_back(v);
    }
    NoPopup noPopup;
    suggestFromHeader(setup, sample, noPopup);

    const InputField& zipField = *setup.inputFieldList.itemAt(2);
    EXPECT_EQ(setup.matchupList.itemAt(kZip)->inputFieldNumber, 2);
    // ZIP4EXT ends up with field 2 when it goes with ZIP, stays with field 3 when the user had
    // matched it, and is otherwise unmatched.
    EXPECT_EQ(setup.matchupList.itemAt(kZip4Ext)->inputFieldNumber, c.zip4Matched    ? 2
                                                                    : c.userTookZip4 ? 3
                                                                                     : 0);
    // Two targets on one field need a format to divide its value; ZIP alone takes the value whole,
    // with no format chosen.
    EXPECT_EQ(zipField.matchCount, c.zip4Matched ? 2 : 1);
    EXPECT_EQ(zipField.formatChosen, c.zip4Matched ? 1 : 0);
    EXPECT_EQ(zipField.formatCode, c.zip4Matched ? format::kStateZip : 0);

    const std::string outPath = (fx.dir / "out.txt").string();
    FILE* log = std::tmpfile();
    QuietProgress quiet;
    NeverCancelled goOn;
    // The conversion closes the output stream it is handed, so the file is opened again to be
    // read.
    const Result res = convertInput(fx.st.files, setup, std::fopen(outPath.c_str(), "w+b"), log, quiet, goOn);
    ASSERT_TRUE(res.ok()) << res.reason;
    const std::string output = testing::readAndClose(std::fopen(outPath.c_str(), "rb"));
    EXPECT_EQ(recordField(output, kLastName), "Doe");
    EXPECT_EQ(recordField(output, kZip), c.firstZip);
    EXPECT_EQ(recordField(output, kZip4Ext), c.firstZip4);
    // An empty log means that no value was reported as cut or as not understood, in any of the
    // cases.
    EXPECT_EQ(testing::readAndClose(log), "");
  }
}

}  // namespace
}  // namespace ac
