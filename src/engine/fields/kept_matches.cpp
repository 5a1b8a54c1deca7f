/*
 * Carries matches over a rebuild of the input fields. The caller copies the fields with
 * keepMatches, rebuilds the list, then passes the copy to restoreMatches with a table from old
 * field number to new. The targets are not copied: they stay in the setup with their old numbers
 * until restoreMatches rewrites them.
 */
#include "engine/fields/kept_matches.h"

#include "engine/fields/header_names.h"

namespace ac {

KeptMatches keepMatches(const ConversionSetup& setup) {
  KeptMatches kept;
  for (const InputField& f : setup.inputFieldList) kept.fields.push_back(f);
  return kept;
}

// From 4 fields to 3 this gives {0, 1, 2, 3, 0}; newly added fields get no entry.
FieldRenumbering renumberByCount(int oldCount, int newCount) {
  FieldRenumbering to(static_cast<size_t>(oldCount) + 1, 0);
  for (int n = 1; n <= oldCount && n <= newCount; ++n) to[static_cast<size_t>(n)] = static_cast<int16_t>(n);
  return to;
}

FieldRenumbering keepSameNames(FieldRenumbering renumbering, const std::vector<std::string>& before,
                               const std::vector<std::string>& after) {
  for (size_t old = 1; old < renumbering.size(); ++old) {
    const int n = renumbering[old];
    if (n <= 0) continue;
    // Field numbers start at 1 and the names at index 0. A field without a name on either side
    // counts as gone.
    const bool same = old <= before.size() && static_cast<size_t>(n) <= after.size() &&
                      sameFieldName(before[old - 1], after[static_cast<size_t>(n) - 1]);
    if (!same) renumbering[old] = 0;
  }
  return renumbering;
}

FieldRenumbering renumberByColumn(const std::vector<ColumnDef>& before, const ItemList<ColumnDef>& after) {
  FieldRenumbering to(before.size() + 1, 0);
  for (size_t i = 0; i < before.size(); ++i) {
    int16_t n = 0;
    for (const ColumnDef& c : after) {
      ++n;
      if (c.first == before[i].first && c.last == before[i].last) {
        to[i + 1] = n;
        break;
      }
    }
  }
  return to;
}

// Call it once per rebuild: it rewrites the targets' numbers in place, so a second call would
// renumber the new ones.
int restoreMatches(ConversionSetup& setup, const KeptMatches& kept, const FieldRenumbering& renumbering) {
  auto newNumber = [&](int old) -> int {
    if (old <= 0 || static_cast<size_t>(old) >= renumbering.size()) return 0;
    return renumbering[static_cast<size_t>(old)];
  };
  for (const InputField& old : kept.fields) {
    // A gone field has no new number; the list's item 0 is its first item.
    const int n = newNumber(old.number);
    InputField* f = n > 0 ? setup.inputFieldList.itemAt(n) : nullptr;
    if (!f) continue;
    f->matchCount = old.matchCount;
    f->kind = old.kind;
    f->formatChosen = old.formatChosen;
    f->formatCode = old.formatCode;
  }
  int dropped = 0;
  for (FieldMatchup& m : setup.matchupList) {
    if (m.inputFieldNumber == 0) continue;
    int n = newNumber(m.inputFieldNumber);
    if (n > 0 && !setup.inputFieldList.itemAt(n)) n = 0;
    // Counts targets, not fields: a gone field with two targets adds 2.
    if (n == 0) ++dropped;
    m.inputFieldNumber = static_cast<int16_t>(n);
  }
  return dropped;
}

}  // namespace ac
