#include "testing/samples.h"

#include "screen/screen.h"

namespace ac::testing {

// Keys of the matchup screen for the bundled delimited sample, whose header
// names NAME, ADDRESS, CITY STATE ZIP, PHONE, BIRTH DATE and COMPANY.
std::vector<int> sampleMatchupKeys() {
  using namespace key;
  std::vector<int> k;
  auto add = [&k](std::initializer_list<int> keys) {
    for (int c : keys) k.push_back(c);
  };
  auto down = [&k](int n) {
    for (int i = 0; i < n; ++i) k.push_back(kDown);
  };
  add({kEnter, kEnter});                 // LAST NAME <- NAME
  add({kDown, kEnter, kEnter, kEnter});  // MIDDLE NAME, popup: First Middle Last
  add({kDown, kEnter, kEnter});          // FIRST NAME
  add({kDown, kEnter, kEnter});          // SALUTATION
  add({kDown, kEnter, kEnter});          // NAME SUFFIX
  add({kDown, kEnter, kDown, kEnter});   // ADDRESS 1 <- ADDRESS
  down(3);
  add({kEnter, kDown, kEnter});  // CITY <- CITY STATE ZIP
  down(2);
  add({kEnter, kEnter, kEnter});  // STATE, popup: City ST ZIPCODE
  add({kDown, kEnter, kEnter});   // ZIP
  down(7);
  add({kEnter, kDown, kDown, kDown, kEnter});  // COMPANY <- COMPANY
  down(2);
  add({kEnter, kUp, kUp, kEnter});  // AREA CODE <- PHONE (no popup)
  add({kDown, kEnter, kEnter});     // PHONE
  down(5);
  add({kEnter, kDown, kEnter, kEnter});  // DATE OF BIRTH <- BIRTH DATE, popup: MM/DD/YY
  return k;
}

const char kSampleImport[] =
    "Smith,A.,John,Mr.,Jr.,12 Oak Street,,,Springfield,,IL,62704,,,,,,,Acme "
    "Tools,,217,5550142,,,,,19620314\r\n"
    "Van Der Berg,,Mary,Mrs.,,480 Lakeview Dr. Apt 3,,,Grand "
    "Rapids,,MI,49503,,,,,,,,,616,5550199,,,,,19581102\r\n"
    "Brooks,,Alan,Dr.,PhD,77 Harbor Road,,,Portland,,ME,04101,,,,,,,Brooks "
    "Clinic,,207,5550110,,,,,19710730\r\n"
    "De La Cruz,,Carmen,Ms.,,915 Mesa Verde Blvd,,,Albuquerque,,NM,87110,,,,,,,,,505,5550187,,,,,19800105\r\n"
    "O'Neill,,Thomas,Rev.,,3 Church Lane,,,Boston,,MA,02108,,,,,,,St. Anne "
    "Parish,,617,5550123,,,,,19491224\r\n"
    "Jackson,Lee,Robert,,III,2201 Elm Ave,,,Dallas,,TX,75201,,,,,,,\"Jackson & Sons, "
    "Inc.\",,214,5550176,,,,,19660618\r\n"
    "Wu,,Susan,Miss,,88 Pine St,,,Seattle,,WA,98101,,,,,,,,,206,5550135,,,,,19900909\r\n"
    // A period inside a last name leaves one blank.
    "St John,,Peter,Mr.,,410 River Rd,,,Richmond,,VA,23220,,,,,,,St. John "
    "Realty,,804,5550164,,,,,19640229\r\n"
    "Foster,Marie,Ellen,,,16 Birch Court,,,Madison,,WI,53703,,,,,,,,,608,5550101,,,,,19751031\r\n"
    "Alvarez,,Hector,Mr.,Sr.,5 Plaza Way,,,San Diego,,CA,92101,,,,,,,Alvarez "
    "Imports,,619,5550158,,,,,19550422\r\n";

const char kSampleLog[] =
    "Unmatched delimiters in line: 13 - line follows:\n"
    "  \"Mr. Karl Ness\",\"1 Main St\",\"Ames, IA 50010\n"
    "  (Line ignored)\n";

// The bundled sample plus a comment line and a line whose quotes do not pair.
const std::string kBadLine = "\"Mr. Karl Ness\",\"1 Main St\",\"Ames, IA 50010";

// The columnar sample: 116 characters wide, a header line and a comment line.
// Columns are marked over the header with F2, TAB, Right, End and F3.
std::vector<int> sampleMarkingKeys() {
  using namespace key;
  std::vector<int> k = {kUp,  // from the first data line onto the header, where TAB finds the fields
                        kF2, kTab, kF3,  // NAME 1-30
                        kF2, kTab, kF3,  // ADDRESS 31-60
                        kF2};            // CITY STATE ZIP 61-90 (blanks inside: no TAB)
  for (int i = 0; i < 29; ++i) k.push_back(kRight);
  for (int c : {kF3, kF2, kTab, kF3,  // PHONE 91-106
                kF2, kEnd, kF3,       // BIRTHDATE 107-116
                kCtrlEnter})
    k.push_back(c);
  return k;
}

std::vector<int> columnarMatchupKeys() {
  using namespace key;
  std::vector<int> k;
  auto add = [&k](std::initializer_list<int> keys) {
    for (int c : keys) k.push_back(c);
  };
  add({kEnter, kEnter, kDown, kEnter, kEnter, kEnter});  // LAST, MIDDLE (First Middle Last)
  add({kDown, kEnter, kEnter, kDown, kEnter, kEnter, kDown, kEnter, kEnter});
  add({kDown, kEnter, kDown, kEnter});                // ADDRESS 1
  add({kDown, kDown, kDown, kEnter, kDown, kEnter});  // CITY
  add({kDown, kDown, kEnter, kEnter, kEnter});        // STATE (City ST ZIPCODE)
  add({kDown, kEnter, kEnter});                       // ZIP
  for (int i = 0; i < 9; ++i) k.push_back(kDown);
  add({kEnter, kDown, kEnter});  // AREA CODE <- PHONE
  add({kDown, kEnter, kEnter});  // PHONE
  for (int i = 0; i < 5; ++i) k.push_back(kDown);
  add({kEnter, kDown, kEnter, kEnter});  // DATE OF BIRTH (MM/DD/YY)
  return k;
}

const char kColumnarImport[] =
    "Smith,A.,John,Mr.,Jr.,12 Oak Street,,,Springfield,,IL,62704,,,,,,,,,217,5550142,,,,,19620314\r\n"
    "Van Der Berg,,Mary,Mrs.,,480 Lakeview Dr. Apt 3,,,Grand "
    "Rapids,,MI,49503,,,,,,,,,616,5550199,,,,,19581102\r\n"
    "Brooks,,Alan,Dr.,PhD,77 Harbor Road,,,Portland,,ME,04101,,,,,,,,,207,5550110,,,,,19710730\r\n"
    "De La Cruz,,Carmen,Ms.,,915 Mesa Verde Blvd,,,Albuquerque,,NM,87110,,,,,,,,,505,5550187,,,,,19800105\r\n"
    "O'Neill,,Thomas,Rev.,,3 Church Lane,,,Boston,,MA,02108,,,,,,,,,617,5550123,,,,,19491224\r\n"
    "Jackson,Lee,Robert,,III,2201 Elm Ave,,,Dallas,,TX,75201,,,,,,,,,214,5550176,,,,,19660618\r\n"
    "Wu,,Susan,Miss,,88 Pine St,,,Seattle,,WA,98101,,,,,,,,,206,5550135,,,,,19900909\r\n"
    "St John,,Peter,Mr.,,410 River Rd,,,Richmond,,VA,23220,,,,,,,,,804,5550164,,,,,19640229\r\n"
    "Foster,Marie,Ellen,,,16 Birch Court,,,Madison,,WI,53703,,,,,,,,,608,5550101,,,,,19751031\r\n";

}  // namespace ac::testing
