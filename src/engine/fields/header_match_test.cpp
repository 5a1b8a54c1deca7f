// Header names that name target fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields/header_match.h"

namespace ac {
namespace {

TEST(HeaderNames, CompareAsOneBlankWithoutCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"First_Name", "FIRST NAME"},    {"  zip--code ", "ZIP CODE"}, {"Date.of.Birth", "DATE OF BIRTH"},
      {"WORK \t PHONE", "WORK PHONE"}, {"ZIP+4", "ZIP+4"},           {"._-", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(normaliseHeaderName(in), out) << in;
}

TEST(HeaderNames, TargetsByRule) {
  using R = HeaderRule;
  struct Case {
    R rule;
    const char* name;
    std::vector<int> targets;
  };
  const Case cases[] = {
      {R::kExact, "city", {9}},
      {R::kExact, "Phone", {21, 22}},
      {R::kExact, "work phone", {23, 24}},
      {R::kExact, "FAX_PHONE", {25, 26}},
      {R::kExact, "Area Code", {21}},
      {R::kExact, "comment 15", {43}},
      {R::kExact, "CITYSTATE", {}},
      {R::kExact, "Surname", {}},
      {R::kSynonym, "Surname", {1}},
      {R::kSynonym, "given-name", {3}},
      {R::kSynonym, "Telephone", {21, 22}},
      {R::kSynonym, "Office Phone", {23, 24}},
      {R::kSynonym, "Remarks", {kFirstFreeComment}},
      {R::kSynonym, "Name", {}},
      {R::kCompound, "Name", {1, 2, 3, 4, 5}},
      {R::kCompound, "CityStZip", {9, 11, 12}},
      {R::kCompound, "City", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(headerTargets(c.rule, c.name), c.targets) << c.name;
}

TEST(HeaderNames, TargetsAsTheHelpNamesThem) {
  const int16_t pair[] = {21, 22};
  const int16_t names[] = {1, 2, 3};
  const int16_t comment[] = {kFirstFreeComment};
  EXPECT_EQ(describeTargets(pair), "AREA CODE and PHONE");
  EXPECT_EQ(describeTargets(names), "LAST NAME, MIDDLE NAME and FIRST NAME");
  EXPECT_EQ(describeTargets(comment), "the first free COMMENT");
}

}  // namespace
}  // namespace ac
