// UTF-8 input files: name tables match accented letters by characters.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/charset.h"
#include "engine/parse/name_parser.h"

namespace ac {
namespace {

TEST(Charset, NameTablesMatchAccentedLettersInEitherCase) {
  NameTable separators, suffixes, salutations;
  salutations.append("MR");
  salutations.append(
      "DO\xC3\x91"
      "A");  // DOÑA
  separators.append("DE LA");
  const std::string value =
      "Do\xC3\xB1"
      "a In\xC3\xA9s de la Pe\xC3\xB1"
      "a";  // Doña Inés de la Peña
  std::string result;
  const NameTables utf8{separators, suffixes, salutations, Charset::kUtf8};
  ASSERT_TRUE(parseName(utf8, value, 5, format::kFirstMiddleLast, result));
  EXPECT_EQ(result,
            "Do\xC3\xB1"
            "a");
  ASSERT_TRUE(parseName(utf8, value, 3, format::kFirstMiddleLast, result));
  EXPECT_EQ(result, "In\xC3\xA9s");
  ASSERT_TRUE(parseName(utf8, value, 1, format::kFirstMiddleLast, result));
  EXPECT_EQ(result,
            "de la Pe\xC3\xB1"
            "a");

  // In the PC's set these bytes are other letters, which upper-casing leaves.
  const NameTables pc{separators, suffixes, salutations, Charset::kPc};
  EXPECT_FALSE(parseName(pc, value, 5, format::kFirstMiddleLast, result));
}

}  // namespace
}  // namespace ac
