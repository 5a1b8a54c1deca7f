// A field that keeps its number or column keeps its format when another
// field is gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fields/columnar_cut.h"
#include "engine/fields/kept_matches.h"
#include "engine/fields/match_rules.h"

namespace ac {
namespace {

constexpr int16_t kFirstMiddleLastCode = 1;

// Puts each field at the place its number gives, so itemAt(n) is the field numbered n. A second
// call wipes match counts, kinds and formats but leaves the targets' numbers alone, which is the
// state restoreMatches works on.
void buildFields(ConversionSetup& setup, int count) {
  setup.inputFieldList.destroy();
  for (int n = 1; n <= count; ++n) {
    InputField f;
    f.number = static_cast<int16_t>(n);
    setup.inputFieldList.append(f);
  }
}

ItemList<ColumnDef> columnList(const std::vector<ColumnDef>& columns) {
  ItemList<ColumnDef> list;
  for (const ColumnDef& c : columns) insertColumn(c, list);
  return list;
}

// The whole name in field 1 with its five parts and a format; ADDRESS 1 in
// field 2; field 3 unmatched or, with `thirdMatched`, COMPANY's.
ConversionSetup matchedSetup(bool thirdMatched) {
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  buildFields(setup, 3);
  InputField& name = *setup.inputFieldList.itemAt(1);
  for (int t :
       {target::kLastName, target::kMiddleName, target::kFirstName, target::kSalutation, target::kNameSuffix})
    matchField(setup.inputFieldList, *setup.matchupList.itemAt(t), name);
  chooseFormat(name, kFirstMiddleLastCode);
  matchField(setup.inputFieldList, *setup.matchupList.itemAt(target::kAddress1),
             *setup.inputFieldList.itemAt(2));
  // COMPANY is the only target on field 3, so losing that field drops one match with
  // `thirdMatched` and none without it.
  if (thirdMatched)
    matchField(setup.inputFieldList, *setup.matchupList.itemAt(target::kCompany),
               *setup.inputFieldList.itemAt(3));
  return setup;
}

TEST(KeptFormatTest, AKeptNameFieldKeepsItsFormatWhenAnotherFieldGoes) {
  const std::vector<ColumnDef> before = {{1, 30}, {31, 51}, {52, 60}};
  struct Case {
    const char* name;
    bool thirdMatched;
    int newCount;
    FieldRenumbering renumbering;
    int dropped;
  };
  // Column 1-30 is in every new layout, so the name keeps number 1 throughout. Columns are
  // compared by both ends: joining 31-51 with 52-60 gives 31-60, which equals neither, so ADDRESS
  // 1 is dropped. With the middle column removed the renumbering is {0, 1, 0, 2}: ADDRESS 1 goes
  // and COMPANY moves to field 2.
  const Case cases[] = {
      {"last column removed", false, 2, renumberByColumn(before, columnList({{1, 30}, {31, 51}})), 0},
      {"last column joined to its left", false, 2, renumberByColumn(before, columnList({{1, 30}, {31, 60}})),
       1},
      {"matched last column changed", true, 3,
       renumberByColumn(before, columnList({{1, 30}, {31, 51}, {52, 58}})), 1},
      {"middle column removed", true, 2, renumberByColumn(before, columnList({{1, 30}, {52, 60}})), 1},
      {"fewer fields by count", true, 2, renumberByCount(3, 2), 1},
  };
  for (const Case& c : cases) {
    ConversionSetup setup = matchedSetup(c.thirdMatched);
    const KeptMatches kept = keepMatches(setup);
    // The copy must be taken before this, as the rebuild empties the list.
    buildFields(setup, c.newCount);
    EXPECT_EQ(restoreMatches(setup, kept, c.renumbering), c.dropped) << c.name;
    const InputField& name = *setup.inputFieldList.itemAt(1);
    EXPECT_EQ(name.matchCount, 5) << c.name;
    EXPECT_EQ(name.kind, FieldKind::kName) << c.name;
    EXPECT_EQ(name.formatChosen, 1) << c.name;
    EXPECT_EQ(name.formatCode, kFirstMiddleLastCode) << c.name;
    // The tie is also checked from the target's side, which restoreMatches rewrites in a separate
    // loop.
    EXPECT_EQ(setup.matchupList.itemAt(target::kSalutation)->inputFieldNumber, 1) << c.name;
  }
}

}  // namespace
}  // namespace ac
