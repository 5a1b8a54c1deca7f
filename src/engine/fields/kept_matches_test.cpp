// Matches carried over to rebuilt input fields.
#include "engine/fields/kept_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields/columnar_cut.h"
#include "engine/fields/match_rules.h"

namespace ac {
namespace {

// A name field's chosen format (Last First Middle's code), which the fields
// carry over without reading it.
constexpr int16_t kChosenFormat = 2;

// `count` fields FIELD_1.., fresh targets.
void buildFields(ConversionSetup& setup, int count) {
  // The matchup list is left as it is, so after a rebuild its targets still hold the old field
  // numbers.
  setup.inputFieldList.destroy();
  for (int n = 1; n <= count; ++n) {
    InputField f;
    f.number = static_cast<int16_t>(n);
    setup.inputFieldList.append(f);
  }
}

std::vector<int> fieldOfTargets(const ConversionSetup& setup, std::vector<int> targets) {
  std::vector<int> out;
  for (int t : targets) out.push_back(setup.matchupList.itemAt(t)->inputFieldNumber);
  return out;
}

TEST(KeptMatchesTest, ByCountFieldsPastTheNewCountLoseTheirMatches) {
  struct Case {
    int newCount;
    std::vector<int> fields;  // of targets 1 (LAST NAME), 3 (FIRST NAME), 6 (ADDRESS 1)
    int dropped;
  };
  // Targets 1 and 3 share field 4, so going to 3 fields drops two matches though only one field is
  // gone; going to 1 drops all three. With 6 fields the old numbers all still exist and nothing
  // changes.
  const Case cases[] = {{4, {4, 4, 2}, 0}, {3, {0, 0, 2}, 2}, {1, {0, 0, 0}, 3}, {6, {4, 4, 2}, 0}};
  for (const Case& c : cases) {
    ConversionSetup setup;
    buildFreshMatchups(setup.matchupList);
    buildFields(setup, 4);
    matchField(setup.inputFieldList, *setup.matchupList.itemAt(1), *setup.inputFieldList.itemAt(4));
    matchField(setup.inputFieldList, *setup.matchupList.itemAt(3), *setup.inputFieldList.itemAt(4));
    chooseFormat(*setup.inputFieldList.itemAt(4), kChosenFormat);
    matchField(setup.inputFieldList, *setup.matchupList.itemAt(6), *setup.inputFieldList.itemAt(2));

    // Taken before the rebuild, which destroys the fields that hold the counts, kinds and formats.
    const KeptMatches kept = keepMatches(setup);
    buildFields(setup, c.newCount);
    EXPECT_EQ(restoreMatches(setup, kept, renumberByCount(4, c.newCount)), c.dropped) << c.newCount;
    EXPECT_EQ(fieldOfTargets(setup, {1, 3, 6}), c.fields) << c.newCount;
    if (c.newCount >= 4) {
      const InputField& name = *setup.inputFieldList.itemAt(4);
      EXPECT_EQ(name.matchCount, 2);
      EXPECT_EQ(name.kind, FieldKind::kName);
      EXPECT_EQ(name.formatCode, kChosenFormat);
    }
    // Field 5 has no old field behind it, so restoreMatches must leave it unmatched.
    if (c.newCount >= 5) {
      EXPECT_EQ(setup.inputFieldList.itemAt(5)->matchCount, 0) << "a new field has none";
    }
  }
}

TEST(KeptMatchesTest, ByColumnAMatchFollowsItsStartAndEnd) {
  std::vector<ColumnDef> before = {{1, 10}, {11, 20}, {21, 30}};
  struct Case {
    const char* name;
    std::vector<ColumnDef> after;
    std::vector<int16_t> to;
  };
  // Index 0 of each expected table is unused. With one put in front, old 1-10 has become 1-5 and
  // 6-10 and equals neither, so it is gone, while 11-20 is now third. With the end moved, 11-19
  // shares only its start with 11-20, so that field is lost too.
  const Case cases[] = {
      {"unchanged", {{1, 10}, {11, 20}, {21, 30}}, {0, 1, 2, 3}},
      {"first removed", {{11, 20}, {21, 30}}, {0, 0, 1, 2}},
      {"one put in front", {{1, 5}, {6, 10}, {11, 20}, {21, 30}}, {0, 0, 3, 4}},
      {"end moved", {{1, 10}, {11, 19}, {21, 30}}, {0, 1, 0, 3}},
  };
  for (const Case& c : cases) {
    ColumnList after;
    for (const ColumnDef& col : c.after) insertColumn(col, after);
    EXPECT_EQ(renumberByColumn(before, after), c.to) << c.name;
  }
}

}  // namespace
}  // namespace ac
