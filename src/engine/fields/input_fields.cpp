/*
 * Rebuilds the setup's field list from the header record, or with generated names when there is
 * none, and marks the lines a conversion must pass over. The marks live in the line index, so each
 * changed entry is stored back at once.
 */
#include "engine/fields/input_fields.h"

#include <cstring>
#include <string>

#include "engine/core/records.h"
#include "engine/fields/header_names.h"
#include "engine/lines/line_index.h"

namespace ac {

namespace {

// Lines that the conversion must pass over keep that mark across window moves.
void markSkip(LineIndex& lines, int32_t n) {
  LineEntry* e = LineIndexGet(lines, n);
  if (e && e->skip == 0) {
    e->skip = 1;
    LineIndexStore(lines, n);
  }
}

void appendField(ConversionSetup& setup, const std::string& name, int number) {
  InputField f;
  std::memcpy(f.name, name.data(), name.size());
  f.number = static_cast<int16_t>(number);
  setup.inputFieldList.append(f);
}

}  // namespace

void buildInputFieldList(LineIndex& lines, FILE* log, ConversionSetup& setup, int32_t firstDataRecord,
                         int32_t headerRecord, uint16_t fieldCount) {
  setup.inputFieldCount = fieldCount;
  setup.inputFieldList.destroy();

  // A first data record past the last line marks nothing here; the header is still marked below.
  if (lines.lineCount >= firstDataRecord)
    for (int32_t n = 1; n < firstDataRecord; ++n) markSkip(lines, n);

  if (headerRecord <= 0) {
    for (int i = 1; i <= fieldCount; ++i) appendField(setup, fieldName("", i, lines.charset), i);
    return;
  }

  // An unreadable header leaves the list empty, though inputFieldCount is already set.
  if (!LineIndexGet(lines, headerRecord)) return;
  markSkip(lines, headerRecord);
  int number = 0;
  for (const std::string& name : headerFieldNames(lines, setup, headerRecord, log))
    appendField(setup, name, ++number);
}

void markLinesAboveHeader(LineIndex& lines, int32_t headerRecord) {
  // Needs at least one line after the header.
  if (headerRecord <= 0 || lines.lineCount < headerRecord + 1) return;
  for (int32_t n = 1; n < headerRecord; ++n) markSkip(lines, n);
}

}  // namespace ac
