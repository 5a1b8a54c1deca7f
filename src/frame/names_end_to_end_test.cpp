// A list's names as people write them, converted through every screen with
// the bundled tables: a last name first with a comma, a couple's first
// names, a Spanish salutation that is also a suffix, and a particle.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/samples.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::readFile;
using testing::writeFile;

TEST(NamesEndToEnd, WrittenAsListsWriteThem) {
  testing::ScratchRun scratch("e2e-names");
  scratch.useExampleTables();
  writeFile(scratch.dir / "input.csv",
            "\"NAME\",\"ADDRESS\",\"CITY STATE ZIP\",\"PHONE\",\"BIRTH DATE\",\"COMPANY\"\r\n"
            "\"Smith, John A.\",\"1 Elm St\",\"Reno, NV 89501\",\"775-555-0101\",\"03/14/1962\",\"\"\r\n"
            "\"Mr. and Mrs. John and Jane Doe\",\"2 Oak St\",\"Boston, MA 02108\",\"617-555-0102\","
            "\"11/02/1958\",\"\"\r\n"
            "\"Sr. Jose Ibanez\",\"3 Pine St\",\"Miami, FL 33101\",\"305-555-0103\",\"07/30/1971\",\"\"\r\n"
            "\"Luce du Bonnin Sr.\",\"4 Main St\",\"Dallas, TX 75201\",\"214-555-0104\",\"01/05/1980\",\"\"\r\n");
  scratch.writeParams();
  VirtualConsole con;
  using namespace key;
  con.pushKeys({kEnter});                // main menu: Delimited File
  con.pushKeys({kUp, '1', kCtrlEnter});  // header record 1, accept
  for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
  con.pushKeys({kCtrlEnter, kEsc});  // accept the matchup; do not save a template
  ASSERT_EQ(scratch.run(con), 0) << con.dump();
  EXPECT_EQ(con.keysLeft(), 0u);

  EXPECT_EQ(readFile(scratch.dir / "out.txt"),
            "Smith,A.,John,,,1 Elm St,,,Reno,,NV,89501,,,,,,,,,775,5550101,,,,,19620314\r\n"
            "Doe,,John and Jane,Mr. and Mrs.,,2 Oak St,,,Boston,,MA,02108,,,,,,,,,617,5550102,,,,,19581102\r\n"
            "Ibanez,,Jose,Sr.,,3 Pine St,,,Miami,,FL,33101,,,,,,,,,305,5550103,,,,,19710730\r\n"
            "du Bonnin,,Luce,,Sr.,4 Main St,,,Dallas,,TX,75201,,,,,,,,,214,5550104,,,,,19800105\r\n");
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), "");
}

}  // namespace
}  // namespace ac
