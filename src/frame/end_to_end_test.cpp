// Whole conversions driven by keys from the main menu to the import file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/samples.h"
#include "testing/scratch_run.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::exampleFile;
using testing::kBadLine;
using testing::kColumnarImport;
using testing::kSampleImport;
using testing::kSampleLog;
using testing::readFile;
using testing::writeFile;

class EndToEndTest : public ::testing::Test {
 protected:
  EndToEndTest() : scratch("e2e-" + testing::currentTestName()) { scratch.useExampleTables(); }
  testing::ScratchRun scratch;
  VirtualConsole con;
};

TEST_F(EndToEndTest, DelimitedSampleWithHeaderAndCompoundFields) {
  writeFile(scratch.dir / "input.csv",
            exampleFile("mailing_list.csv") + "* a comment line\r\n" + kBadLine + "\r\n");
  scratch.writeParams();
  using namespace key;
  con.pushKeys({kEnter});                // main menu: Delimited File
  con.pushKeys({kUp, '1', kCtrlEnter});  // header record 1, accept
  for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
  con.pushKeys({kCtrlEnter, kEsc});  // accept the matchup; do not save a template
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(con.keysLeft(), 0u);

  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kSampleImport);
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), kSampleLog);
}

// The sample with two addresses written across lines, as a spreadsheet
// writes a value that holds line ends: each line end becomes a blank, so the
// import file is the sample's; the log names the refused line by its place.
TEST_F(EndToEndTest, RecordsAcrossLinesConvertAsTheSample) {
  std::string sample = exampleFile("mailing_list.csv");
  for (const char* street : {"12 Oak Street", "480 Lakeview Dr. Apt 3"}) {
    const size_t at = sample.find(street);
    ASSERT_NE(at, std::string::npos);
    sample[sample.find(' ', at + 3)] = '\n';
  }
  writeFile(scratch.dir / "input.csv", sample + "* a comment line\r\n" + kBadLine + "\r\n");
  scratch.writeParams();
  using namespace key;
  con.pushKeys({kEnter, kUp, '1', kCtrlEnter});
  for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
  con.pushKeys({kCtrlEnter, kEsc});
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(con.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kSampleImport);
  std::string log = kSampleLog;
  log.replace(log.find("line: 13"), 8, "line: 15");
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), log);
}

// A list as a European or mixed export writes it, through every screen: a
// couple, nicknames, a nine-digit ZIP code, a dotted state, a Canadian postal
// code, day-first dates, extensions and a foreign number.
TEST_F(EndToEndTest, RealListThroughTheScreens) {
  writeFile(scratch.dir / "input.csv",
            "\"NAME\",\"ADDRESS\",\"CITY STATE ZIP\",\"PHONE\",\"BIRTH DATE\",\"COMPANY\"\r\n"
            "\"Mr and Mrs Devon Howard\",\"1 Elm St\",\"Dannyfurt, ME 413814950\",\"616-555-0199 x12\","
            "\"14.03.1962\",\"\"\r\n"
            "\"James \"\"Jim\"\" Brown\",\"2 Oak St\",\"Washington, D.C. 20001\",\"(217) 555-0142 ext. 5\","
            "\"02.11.1958\",\"\"\r\n"
            "\"Ann (Annie) Lee\",\"3 King St\",\"Toronto, ON M5V 2T6\",\"+44 20 7946 0958\",\"31/12/70\","
            "\"\"\r\n");
  scratch.writeParams();
  using namespace key;
  con.pushKeys({kEnter});                // main menu: Delimited File
  con.pushKeys({kUp, '1', kCtrlEnter});  // header record 1, accept
  std::vector<int> keys = testing::sampleMatchupKeys();
  keys.resize(keys.size() - 1);  // DATE OF BIRTH: Up to the last format, DD/MM/YYnn
  keys.insert(keys.end(), {kUp, kEnter});
  for (int k : keys) con.pushKey(k);
  con.pushKeys({kCtrlEnter, kEsc});  // accept the matchup; do not save a template
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(con.keysLeft(), 0u);

  EXPECT_EQ(
      readFile(scratch.dir / "out.txt"),
      "Howard,,Devon,Mr and Mrs,,1 Elm St,,,Dannyfurt,,ME,41381-4950,,,,,,,,,616,5550199 x12,,,,,19620314\r\n"
      "Brown,,James,,,2 Oak St,,,Washington,,D.C.,20001,,,,,,,,,217,5550142 ext. 5,,,,,19581102\r\n"
      "Lee,,Ann,,,3 King St,,,Toronto,,ON,M5V 2T6,,,,,,,,,,+44 20 7946 0958,,,,,19701231\r\n");
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), "");
}

// European and British lists through every screen: ZIP codes before the city
// (ZIPCODE City, the city/state popup's last choice), then UK postcodes, an
// Eircode and ZIP codes that lost their zeros (City ST ZIPCODE); phones that
// start with 0 are kept as written in both.
TEST_F(EndToEndTest, EuropeanAndBritishPlacesThroughTheScreens) {
  const std::string header =
      "\"NAME\",\"ADDRESS\",\"CITY STATE ZIP\",\"PHONE\",\"BIRTH DATE\",\"COMPANY\"\r\n";
  using namespace key;
  // The city/state popup's ENTER, in the sample's keys: Up before it chooses the last format.
  std::vector<int> zipFirstKeys = testing::sampleMatchupKeys();
  const size_t statePopup = 29;
  ASSERT_EQ(zipFirstKeys[statePopup], kEnter);
  zipFirstKeys.insert(zipFirstKeys.begin() + statePopup, kUp);

  writeFile(scratch.dir / "input.csv",
            header +
                "\"Hans Meier\",\"K\xC3\xB6nigsallee 1\",\"D-40212 D\xC3\xBCsseldorf\",\"0211 "
                "1234567\",\"03/14/1962\",\"\"\r\n"
                "\"Marie Dupont\",\"8 rue Royale\",\"75008 Paris, France\",\"(01) 42 68 53 00\",\"\",\"\"\r\n"
                "\"Jan de Vries\",\"Dam 1\",\"1012 AB Amsterdam\",\"020 555 0101\",\"\",\"\"\r\n");
  scratch.writeParams();
  con.pushKeys({kEnter, kUp, '1', kCtrlEnter});  // Delimited File; header record 1
  for (int k : zipFirstKeys) con.pushKey(k);
  con.pushKeys({kCtrlEnter, kEsc});  // accept the matchup; do not save a template
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(con.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"),
            "Meier,,Hans,,,K\xC3\xB6nigsallee 1,,,D\xC3\xBCsseldorf,,,D-40212,,,,,,,,,,0211 "
            "1234567,,,,,19620314\r\n"
            "Dupont,,Marie,,,8 rue Royale,,,Paris,,,75008,,,,,,,,,,(01) 42 68 53 00,,,,,\r\n"
            "de Vries,,Jan,,,Dam 1,,,Amsterdam,,,1012 AB,,,,,,,,,,020 555 0101,,,,,\r\n");
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), "");

  writeFile(scratch.dir / "input.csv",
            header +
                "\"John Smith\",\"10 Downing St\",\"London sw1a2aa\",\"020 7946 0958\",\"\",\"\"\r\n"
                "\"Aoife Byrne\",\"1 Quay St\",\"Dublin D02 X285\",\"01 555 0101\",\"\",\"\"\r\n"
                "\"Ann Lee\",\"2 Elm St\",\"Boston, MA 2108\",\"617-555-0123\",\"\",\"\"\r\n"
                "\"Bo Diaz\",\"3 Sol St\",\"Reno, NV 8950\",\"\",\"\",\"\"\r\n");
  VirtualConsole british;
  british.pushKeys({kEnter, kUp, '1', kCtrlEnter});
  for (int k : testing::sampleMatchupKeys()) british.pushKey(k);
  british.pushKeys({kCtrlEnter, kEsc});
  ASSERT_EQ(scratch.run(british), 0) << british.dump();
  EXPECT_EQ(british.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"),
            "Smith,,John,,,10 Downing St,,,London,,,SW1A 2AA,,,,,,,,,,020 7946 0958,,,,,\r\n"
            "Byrne,,Aoife,,,1 Quay St,,,Dublin,,,D02 X285,,,,,,,,,,01 555 0101,,,,,\r\n"
            "Lee,,Ann,,,2 Elm St,,,Boston,,MA,02108,,,,,,,,,617,5550123,,,,,\r\n"
            "Diaz,,Bo,,,3 Sol St,,,Reno,,NV,,,,,,,,,,,,,,,,\r\n");
  EXPECT_EQ(readFile(scratch.dir / "log.txt"),
            "Value not understood in line: 5, field 3 (CITY STATE ZIP)\n  Reno, NV 8950\n");
}

// Line ends of CR alone (an old Macintosh export) give the same import file
// and log, delimited and columnar.
TEST_F(EndToEndTest, CrLineEndsConvertAsTheLfSample) {
  auto crOnly = [](std::string s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == '\n') {
        if (out.empty() || out.back() != '\r') out += '\r';
      } else {
        out += s[i];
      }
    return out;
  };
  using namespace key;
  writeFile(scratch.dir / "input.csv",
            crOnly(exampleFile("mailing_list.csv") + "* a comment line\r\n" + kBadLine + "\r\n"));
  scratch.writeParams();
  con.pushKeys({kEnter, kUp, '1', kCtrlEnter});
  for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
  con.pushKeys({kCtrlEnter, kEsc});
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kSampleImport);
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), kSampleLog);

  writeFile(scratch.dir / "input.csv", crOnly(exampleFile("mailing_list.txt")));
  VirtualConsole second;
  second.pushKeys({kDown, kEnter, kDown, '1', kCtrlEnter});
  for (int k : testing::sampleMarkingKeys()) second.pushKey(k);
  for (int k : testing::columnarMatchupKeys()) second.pushKey(k);
  second.pushKeys({kCtrlEnter, kEsc});
  ASSERT_EQ(scratch.run(second), 0) << second.dump();
  EXPECT_EQ(second.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kColumnarImport);
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), "");
}

// The same setup saved as a template, then a second run picks it with choice 3
// and needs only Ctrl+ENTER on the form and on the matchup screen.
TEST_F(EndToEndTest, DelimitedSetupSavedAndReusedAsTemplate) {
  writeFile(scratch.dir / "input.csv",
            exampleFile("mailing_list.csv") + "* a comment line\r\n" + kBadLine + "\r\n");
  scratch.writeParams();
  using namespace key;
  con.pushKeys({kEnter, kUp, '1', kCtrlEnter});
  for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
  con.pushKey(kCtrlEnter);
  con.pushText("Monthly list");  // the save dialog
  con.pushKey(kEnter);
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  ASSERT_EQ(readFile(scratch.dir / "out.txt"), kSampleImport);
  ASSERT_TRUE(testing::fs::exists(scratch.dir / "MLTEMPLS.DAT"));

  testing::fs::remove(scratch.dir / "out.txt");
  VirtualConsole second;
  second.pushKeys({kUp, kEnter});  // main menu: Saved Template
  second.pushKey(kEnter);          // the only template
  second.pushKeys({kCtrlEnter, kCtrlEnter});
  ASSERT_EQ(scratch.run(second), 0) << second.dump();
  EXPECT_EQ(second.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kSampleImport);
}

TEST_F(EndToEndTest, ColumnarSampleMarkedMatchedSavedAndReused) {
  writeFile(scratch.dir / "input.csv", exampleFile("mailing_list.txt"));
  scratch.writeParams();
  using namespace key;
  con.pushKeys({kDown, kEnter});           // main menu: Columnar File
  con.pushKeys({kDown, '1', kCtrlEnter});  // comment "*" stays, header record 1
  for (int k : testing::sampleMarkingKeys()) con.pushKey(k);
  for (int k : testing::columnarMatchupKeys()) con.pushKey(k);
  con.pushKey(kCtrlEnter);
  con.pushText("Fixed width");
  con.pushKey(kEnter);
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(con.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kColumnarImport);
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), "");

  testing::fs::remove(scratch.dir / "out.txt");
  VirtualConsole second;
  second.pushKeys({kUp, kEnter, kEnter});
  second.pushKeys({kCtrlEnter, kCtrlEnter, kCtrlEnter});  // form, marking, matchup
  ASSERT_EQ(scratch.run(second), 0) << second.dump();
  EXPECT_EQ(second.keysLeft(), 0u);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), kColumnarImport);

  // ESC in the columnar form of a columnar template: back on the main menu
  // with choice 2 selected, nothing converted.
  testing::fs::remove(scratch.dir / "out.txt");
  testing::ShotConsole third;
  third.pushKeys({kUp, kEnter, kEnter, kEsc, kEsc});
  EXPECT_EQ(scratch.run(third), 16);
  ASSERT_FALSE(third.shots.empty());
  const auto& menu = third.attrs.back();
  EXPECT_EQ(menu[9].substr(14, 17), std::string(17, 'S'));
  EXPECT_EQ(menu[7].substr(14, 17), std::string(17, 'W'));
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), "");
}

}  // namespace
}  // namespace ac
