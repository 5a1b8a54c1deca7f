// Matches carried over when the input fields are built again: going back a
// screen and forward again keeps the user's work, except where a field is gone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/column_def.h"
#include "engine/core/conversion_setup.h"
#include "engine/core/records.h"

namespace ac {

// The input fields as they were matched, taken before they are rebuilt.
struct KeptMatches {
  std::vector<InputField> fields;
};
KeptMatches keepMatches(const ConversionSetup& setup);

// The new number of each old field by its number (index 0 unused), 0 for a
// field that is gone.
using FieldRenumbering = std::vector<int16_t>;

// Delimited: a field keeps its number while the new count still has it.
FieldRenumbering renumberByCount(int oldCount, int newCount);
// Drops from `renumbering` each field whose new field is named otherwise
// (names by number, compared as header names are): another separator can
// leave a field of that number holding other values.
FieldRenumbering keepSameNames(FieldRenumbering renumbering, const std::vector<std::string>& before,
                               const std::vector<std::string>& after);
// Columnar: a field follows its column (its start and end positions).
FieldRenumbering renumberByColumn(const std::vector<ColumnDef>& before, const ItemList<ColumnDef>& after);

// Ties the setup's targets to the rebuilt input fields by `renumbering`; the
// fields take their old match counts, kinds and formats. Returns how many
// matches were dropped because their field is gone.
int restoreMatches(ConversionSetup& setup, const KeptMatches& kept, const FieldRenumbering& renumbering);

}  // namespace ac
