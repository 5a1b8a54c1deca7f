// A whole value that is one Salutations entry, compared as names are parsed.
#include "engine/parse/salutation_value.h"

#include <gtest/gtest.h>

namespace ac {
namespace {

TEST(SalutationValue, WholeValueIsOneEntry) {
  NameTable table;
  for (const char* e : {"MR", "MRS.", "DR", "THE REV", "DOÑA"}) table.append(e);
  const std::pair<const char*, bool> cases[] = {
      {"Mr.", true},      {" mrs ", true}, {"Dr", true},         {"the rev.", true},
      {"The, Rev", true}, {"Rev", false},  {"Mr. Smith", false}, {"Mister", false},
      {"", false},        {"M.R.", false}, {"Engineer", false},
  };
  for (auto [value, expected] : cases) EXPECT_EQ(isSalutationValue(value, table), expected) << value;
  // In UTF-8 the Latin letters compare without case too.
  EXPECT_TRUE(isSalutationValue("Doña", table, Charset::kUtf8));
  EXPECT_FALSE(isSalutationValue("Doña", table, Charset::kPc));
}

}  // namespace
}  // namespace ac
