// What the conversion needs to know of the file's layout and the matches: the
// plain piece of the run that the flows fill and the conversion reads.
#pragma once

#include <cstdint>

#include "engine/core/column_def.h"
#include "engine/core/file_kind.h"
#include "engine/core/records.h"
#include "util/item_list.h"

namespace ac {

struct ConversionSetup {
  // Set by the flows; the template save marks the template's kind by it and
  // the conversion splits or cuts lines by it.
  FileKind fileKind = FileKind::kNone;
  uint8_t separatorChar = 0;
  uint8_t surroundChar = 0;
  uint8_t commentChar = 0;
  int32_t headerRecord = 0;
  uint16_t inputFieldCount = 0;
  // The columnar form's comment indicator: it keeps its last value from one
  // run of the columnar flow to the next (0 = none).
  uint8_t columnarCommentChar = '*';

  ItemList<ColumnDef> columnList;
  ItemList<InputField> inputFieldList;
  ItemList<FieldMatchup> matchupList;
};

}  // namespace ac
