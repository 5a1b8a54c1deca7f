/*
 * Rebuilds the list of input fields and marks the lines before the data as skipped. The old list
 * is emptied first; then names come from the header record, split or cut according to the file
 * kind, or are generated as FIELD_1, FIELD_2 and so on when there is no header record.
 */
#include "engine/input_fields.h"

#include <cstring>
#include <string>

#include "engine/columns.h"
#include "engine/splitter.h"
#include "state/program_state.h"
#include "engine/line_index.h"
#include "engine/records.h"

namespace ac {

namespace {

// Lines that the conversion must pass over keep that mark across window moves.
void markSkip(ProgramState& st, int32_t n) {
  LineEntry* e = LineIndexGet(st, n);
  if (e && e->skip == 0) {
    e->skip = 1;
    LineIndexStore(st, n);
  }
}

void appendField(ProgramState& st, const std::string& value, int number) {
  InputField f;
  std::string name = value.empty() ? "FIELD_" + std::to_string(number) : value;
  // strncpy writes no terminator when the name fills the field, so one is set below.
  std::strncpy(f.name, name.c_str(), kFieldNameMax);
  f.name[kFieldNameMax] = '\0';
  f.number = static_cast<int16_t>(number);
  st.setup.inputFieldList.append(f);
}

}  // namespace

void buildInputFieldList(ProgramState& st, int32_t firstDataRecord, int32_t headerRecord,
                         uint16_t fieldCount, int fileKind) {
  st.setup.inputFieldCount = fieldCount;
  st.setup.inputFieldList.destroy();

  if (st.files.lineCount >= firstDataRecord)
    for (int32_t n = 1; n < firstDataRecord; ++n) markSkip(st, n);

  if (headerRecord <= 0) {
    for (int i = 1; i <= fieldCount; ++i) appendField(st, std::string(), i);
    return;
  }

  LineEntry* e = LineIndexGet(st, headerRecord);
  if (!e) return;
  // The loop above may not have reached the header record, for example when the file ends before
  // the first data record.
  if (e->skip == 0) {
    e->skip = 1;
    LineIndexStore(st, headerRecord);
  }
  std::string line;
  line.reserve(static_cast<size_t>(e->length) + 2);
  ReadLineText(st, *e, &line);

  ValueList values;
  if (fileKind == 1)
    splitDelimitedLine(line, st.files.logStream, values, headerRecord, st.setup.separatorChar, st.setup.surroundChar);
  else
    cutColumnarLine(line, values, st.setup.columnList);

  int number = 0;
  for (std::string& value : values) {
    ++number;
    // A header written as a comment gives its first name without the comment character; if nothing
    // else is left, the name becomes FIELD_1.
    if (number == 1 && st.setup.commentChar != 0 && !value.empty() &&
        static_cast<uint8_t>(value[0]) == st.setup.commentChar)
      value.erase(0, 1);
    appendField(st, value, number);
  }
}

}  // namespace ac
