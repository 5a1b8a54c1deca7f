// Header names that name target fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields/header_match.h"

namespace ac {
namespace {

// The cases cover each folding step: mixed separators, a tab inside a run, and blanks at both
// ends. "ZIP+4" shows that a plus sign is kept, and "._-" that separators alone give an empty
// name.
TEST(HeaderNames, CompareAsOneBlankWithoutCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"First_Name", "FIRST NAME"},    {"  zip--code ", "ZIP CODE"}, {"Date.of.Birth", "DATE OF BIRTH"},
      {"WORK \t PHONE", "WORK PHONE"}, {"ZIP+4", "ZIP+4"},           {"._-", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(normaliseHeaderName(in), out) << in;
}

// Several names appear under two rules to show that a rule answers for its own rows alone:
// "Telephone" gives {21, 22} as kPreferred but nothing as kSynonym, and "Name" gives five targets
// as kCompound but none as kSynonym.
TEST(HeaderNames, TargetsByRule) {
  using R = HeaderRule;
  struct Case {
    R rule;
    const char* name;
    std::vector<int> targets;
  };
  // Phones asked for by exact name come back with the area code first, while "Area Code" by itself
  // gives just {21}.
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
      {R::kPreferred, "Telephone", {21, 22}},
      {R::kPreferred, "Office Phone", {23, 24}},
      {R::kPreferred, "Phone 1 - Value", {21, 22}},
      {R::kPreferred, "Home Fax", {25, 26}},
      {R::kSynonym, "Telephone", {}},
      {R::kSynonym, "Country/Region", {18}},
      {R::kSynonym, "Organization Title", {16}},
      {R::kSynonym, "sal", {4}},
      {R::kSynonym, "crrt", {20}},
      {R::kSynonym, "Remarks", {kFirstFreeComment}},
      {R::kSynonym, "Name", {}},
      {R::kCompound, "Name", {1, 2, 3, 4, 5}},
      {R::kCompound, "CityStZip", {9, 11, 12}},
      {R::kCompound, "City", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(headerTargets(c.rule, c.name), c.targets) << c.name;
}

// Prefixes are checked together with what follows them: "Home PO Box" is HOME plus a synonym of
// target 8, whereas "Home" has nothing after the prefix.
TEST(HeaderNames, AddressGroupColumns) {
  struct Case {
    const char* name;
    const char* group;  // null: no group's column
    int target;
  };
  const Case cases[] = {
      {"Business Street", "BUSINESS", 6},
      {"Business Street 2", "BUSINESS", 7},
      {"Home PO Box", "HOME", 8},
      {"Mailing Zip/Postal Code", "MAILING", 12},
      {"Mailing State/Province", "MAILING", 11},
      {"Business Country/Region", "BUSINESS", 18},
      {"Address 1 - Extended Address", "ADDRESS 1", 7},
      {"Address 2 - Region", "ADDRESS 2", 11},
      {"Shipping City", "SHIPPING", 9},
      {"Address 1 - Formatted", nullptr, 0},
      {"Home Phone", nullptr, 0},  // a prefix, but not an address
      {"Primary Phone", nullptr, 0},
      {"Address Line 1", nullptr, 0},  // the plain name
      {"Home", nullptr, 0},
  };
  for (const Case& c : cases) {
    const AddressColumn col = addressColumn(c.name);
    // For these names the group alone is compared; the target column of the table is not read.
    if (!c.group) {
      EXPECT_EQ(col.group, -1) << c.name;
      continue;
    }
    // This has to be an ASSERT, because the next line uses the group as an index and -1 cast to
    // size_t would reach far outside the array.
    ASSERT_GE(col.group, 0) << c.name;
    // Both sides are C strings, so their text must be compared rather than their addresses.
    EXPECT_STREQ(kAddressGroups[static_cast<size_t>(col.group)], c.group) << c.name;
    EXPECT_EQ(col.target, c.target) << c.name;
  }
}

// One, two and three targets between them exercise both joiners, the comma and the "and", as well
// as the wording for kFirstFreeComment, which has no catalogue entry.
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
