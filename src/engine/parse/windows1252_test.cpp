// Windows-1252 input files: name tables match accented letters in either case.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/charset.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/salutation_value.h"

namespace ac {
namespace {

TEST(Windows1252, NameTablesMatchAccentedLettersInEitherCase) {
  NameTable separators, suffixes, salutations;
  salutations.append("MR");
  salutations.append(
      "DO\xD1"
      "A");  // DOÑA
  separators.append("DE LA");
  const std::string value =
      "Do\xF1"
      "a In\xE9s de la Pe\xF1"
      "a";  // Doña Inés de la Peña
  std::string result;
  const NameTables windows{separators, suffixes, salutations, Charset::kWindows1252};
  ASSERT_TRUE(parseName(windows, value, 5, format::kFirstMiddleLast, result));
  EXPECT_EQ(result,
            "Do\xF1"
            "a");
  ASSERT_TRUE(parseName(windows, value, 3, format::kFirstMiddleLast, result));
  EXPECT_EQ(result, "In\xE9s");
  EXPECT_TRUE(
      isSalutationValue("do\xF1"
                        "a",
                        salutations, Charset::kWindows1252));

  // In the PC's set ñ (0xF1) is ± and no letter: the table's Ñ does not match.
  const NameTables pc{separators, suffixes, salutations, Charset::kPc};
  EXPECT_FALSE(parseName(pc, value, 5, format::kFirstMiddleLast, result));
  EXPECT_FALSE(
      isSalutationValue("do\xF1"
                        "a",
                        salutations, Charset::kPc));
}

}  // namespace
}  // namespace ac
