// Names as European, Spanish and export lists write them, through the values
// the import record takes, with the bundled name tables: a last name written
// first with a comma, a couple's first names, salutations that are also
// suffixes or initials, and particles that can be given names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/convert/preview_values.h"
#include "engine/run/parameters.h"
#include "testing/engine_input.h"

namespace ac {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "examples";

using namespace target;
using Parts = std::vector<std::string>;

// SALUTATION, FIRST, MIDDLE, LAST and NAME SUFFIX of one value.
struct Case {
  std::string value;
  int16_t format;
  Parts salutationFirstMiddleLastSuffix;
};

class RealNames : public ::testing::Test {
 protected:
  void load(const char* salutationsFile) {
    ASSERT_TRUE(loadNameTable(stderr, "SEPARAT.TBL", (kExamples / "SEPARAT.TBL").string(), separators, "x"));
    ASSERT_TRUE(loadNameTable(stderr, "SUFFIXES.TBL", (kExamples / "SUFFIXES.TBL").string(), suffixes, "x"));
    ASSERT_TRUE(
        loadNameTable(stderr, salutationsFile, (kExamples / salutationsFile).string(), salutations, "x"));
  }

  Parts convert(const std::string& value, int16_t format, Charset charset) {
    const std::vector<int> targets = {kSalutation, kFirstName, kMiddleName, kLastName, kNameSuffix};
    ConversionSetup setup;
    testing::matchFields(setup, 1, {});
    for (int t : targets) testing::matchTo(setup, 1, {t}, format);
    ValueList values;
    values.append(value);
    const std::vector<std::string> all = targetValues(
        ParseContext{NameTables{separators, suffixes, salutations, charset}, 20261225}, setup, values);
    Parts got;
    for (int t : targets) got.push_back(all[static_cast<size_t>(t) - 1]);
    return got;
  }

  void expectCases(const std::vector<Case>& cases, Charset charset = Charset::kPc) {
    for (const Case& c : cases) {
      SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
      EXPECT_EQ(convert(c.value, c.format, charset), c.salutationFirstMiddleLastSuffix);
    }
  }

  NameTable separators, suffixes, salutations;
};

TEST_F(RealNames, LastNameFirstWithOneComma) {
  load("SALUTAT.TBL");
  expectCases({
      // Read as Last, First Middle in the formats whose last name comes later.
      {"Smith, John A.", 1, {"", "John", "A.", "Smith", ""}},
      {"Smith,John A.", 1, {"", "John", "A.", "Smith", ""}},
      {"De La Cruz, Maria", 1, {"", "Maria", "", "De La Cruz", ""}},
      {"Van Der Berg, Paul J.", 1, {"", "Paul", "J.", "Van Der Berg", ""}},
      {"Da Silva, Ana Maria", 1, {"", "Ana", "Maria", "Da Silva", ""}},
      {"du Pont, Pierre", 1, {"", "Pierre", "", "du Pont", ""}},
      {"Smith, Mr. John", 1, {"Mr.", "John", "", "Smith", ""}},
      {"Smith, John A. Jr.", 1, {"", "John", "A.", "Smith", "Jr."}},
      {"Smith, John A.", 11, {"", "John", "A.", "Smith", ""}},
      {"Smith, John A.", 12, {"", "John", "A.", "Smith", ""}},
      {"Smith, John A.", 14, {"", "John", "A.", "Smith", ""}},
      // The last name is what stands before the comma, whatever follows it.
      {"Smith, Maria de la Vega", 1, {"", "Maria", "de la Vega", "Smith", ""}},
      {"Das, Anita", 1, {"", "Anita", "", "Das", ""}},
      // A suffix after the comma, or a part before it that is no last name,
      // keeps today's reading; so do two commas and the other formats.
      {"John Smith, Jr.", 1, {"", "John", "", "Smith", "Jr."}},
      {"Julia Le, CPA", 1, {"", "Julia", "", "Le", "CPA"}},
      {"Smith, Jr.", 1, {"", "", "", "Smith", "Jr."}},
      {"Smith, PhD Jr.", 1, {"", "", "", "Smith", "Jr. PhD"}},
      {"Mary Smith, Ann", 1, {"", "Mary", "Smith", "Ann", ""}},
      {"Smith, John, Jr.", 1, {"", "Smith", "", "John", "Jr."}},
      {"Smith, John A.", 6, {"", "Smith", "John A.", "", ""}},
      {"Smith, John A.", 8, {"", "", "", "Smith John A", ""}},
  });
}

TEST_F(RealNames, CouplesOfFirstNames) {
  load("SALUTAT.TBL");
  expectCases({
      {"John and Jane Doe", 1, {"", "John and Jane", "", "Doe", ""}},
      {"John & Jane Doe", 1, {"", "John & Jane", "", "Doe", ""}},
      {"Mr. and Mrs. John and Jane Doe", 1, {"Mr. and Mrs.", "John and Jane", "", "Doe", ""}},
      {"John and Jane Van Der Berg", 1, {"", "John and Jane", "", "Van Der Berg", ""}},
      {"John and Jane Q. Doe", 1, {"", "John and Jane", "Q.", "Doe", ""}},
      // AND needs a first name on each side.
      {"Andrew And Smith", 1, {"", "Andrew", "And", "Smith", ""}},
  });
}

// SR. is in both Salutations tables and in Suffixes; DÑA. in the UTF-8 one.
TEST_F(RealNames, SalutationsThatAreAlsoSuffixes) {
  load("SALUTAT.TBL");
  expectCases({
      {"Sr. Jose Ibanez", 1, {"Sr.", "Jose", "", "Ibanez", ""}},
      {"SR JOSE IBANEZ", 1, {"SR", "JOSE", "", "IBANEZ", ""}},
      {"Sr. Jose Ibanez Sr.", 1, {"Sr.", "Jose", "", "Ibanez", "Sr."}},
      {"John Smith Sr.", 1, {"", "John", "", "Smith", "Sr."}},
      {"Sr. Smith", 1, {"", "", "", "Smith", "Sr."}},
      {"Ibanez, Sr. Jose", 1, {"", "Jose", "", "Ibanez", "Sr."}},
  });
  salutations = NameTable();
  load("SALUTAT_UTF8.TBL");
  expectCases(
      {
          {"Sr. José Ibáñez", 1, {"Sr.", "José", "", "Ibáñez", ""}},
          {"Dña. María López", 1, {"Dña.", "María", "", "López", ""}},
          {"DÑA. MARÍA LÓPEZ", 1, {"DÑA.", "MARÍA", "", "LÓPEZ", ""}},
      },
      Charset::kUtf8);
}

// A user's table that holds D. (Dom, Don): an initial unless it opens a name
// of three words or more.
TEST_F(RealNames, SalutationsThatAreInitials) {
  load("SALUTAT.TBL");
  salutations.append("D.");
  expectCases({
      {"D. Joao Silva", 1, {"D.", "Joao", "", "Silva", ""}},
      {"John D. Rockefeller", 1, {"", "John", "D.", "Rockefeller", ""}},
      {"D. Silva", 1, {"", "D.", "", "Silva", ""}},
      {"Mr. D. Silva", 1, {"Mr.", "D.", "", "Silva", ""}},
  });
}

TEST_F(RealNames, BundledUtf8Salutations) {
  load("SALUTAT_UTF8.TBL");
  expectCases(
      {
          {"Miss Jane Doe", 1, {"Miss", "Jane", "", "Doe", ""}},
          {"Prof. Hans Meier", 1, {"Prof.", "Hans", "", "Meier", ""}},
          {"Don Johnson", 1, {"", "Don", "", "Johnson", ""}},
          {"Doña Ana Ruiz", 1, {"Doña", "Ana", "", "Ruiz", ""}},
      },
      Charset::kUtf8);
}

// The particles of one word in lower case in SEPARAT.TBL start a last name
// inside a name; as its first word they are a given name, as its last a
// surname, as before.
TEST_F(RealNames, ParticlesThatAreAlsoGivenNames) {
  load("SALUTAT.TBL");
  expectCases({
      {"Luce du Bonnin", 1, {"", "Luce", "", "du Bonnin", ""}},
      {"LUCE DU BONNIN", 1, {"", "LUCE", "", "DU BONNIN", ""}},
      {"Marc des Jardins", 1, {"", "Marc", "", "des Jardins", ""}},
      {"Andrea della Robbia", 1, {"", "Andrea", "", "della Robbia", ""}},
      {"Joao dos Santos", 1, {"", "Joao", "", "dos Santos", ""}},
      {"Maria das Dores", 1, {"", "Maria", "", "das Dores", ""}},
      {"Jan ten Brink", 1, {"", "Jan", "", "ten Brink", ""}},
      {"Jan ten Brink", 14, {"", "Jan", "", "ten Brink", ""}},
      {"Li Du", 1, {"", "Li", "", "Du", ""}},
      {"Anita Das", 1, {"", "Anita", "", "Das", ""}},
      {"Du Li", 1, {"", "Du", "", "Li", ""}},
      {"Della Reese", 1, {"", "Della", "", "Reese", ""}},
      {"Des O'Connor", 1, {"", "Des", "", "O'Connor", ""}},
      {"Della Mae du Bonnin", 1, {"", "Della", "Mae", "du Bonnin", ""}},
      {"Du Li", 2, {"", "Li", "", "Du", ""}},
      {"Ten Brink Jan", 2, {"", "Brink", "Jan", "Ten", ""}},
      // The entries of capitals start a name as before.
      {"Da Silva", 1, {"", "", "", "Da Silva", ""}},
  });
}

}  // namespace
}  // namespace ac
