#include "engine/fields/input_fields.h"

#include <cstring>
#include <string>

#include "engine/core/records.h"
#include "engine/fields/line_values.h"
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

void appendField(ConversionSetup& setup, const std::string& value, int number, Charset charset) {
  InputField f;
  std::string name = value.empty() ? "FIELD_" + std::to_string(number) : value;
  name.resize(std::strlen(name.c_str()));
  name.resize(charBytes(name, kFieldNameMax, charset));
  std::memcpy(f.name, name.data(), name.size());
  f.number = static_cast<int16_t>(number);
  setup.inputFieldList.append(f);
}

}  // namespace

void buildInputFieldList(LineIndex& lines, FILE* log, ConversionSetup& setup, int32_t firstDataRecord,
                         int32_t headerRecord, uint16_t fieldCount) {
  setup.inputFieldCount = fieldCount;
  setup.inputFieldList.destroy();

  if (lines.lineCount >= firstDataRecord)
    for (int32_t n = 1; n < firstDataRecord; ++n) markSkip(lines, n);

  if (headerRecord <= 0) {
    for (int i = 1; i <= fieldCount; ++i) appendField(setup, std::string(), i, lines.charset);
    return;
  }

  LineEntry* e = LineIndexGet(lines, headerRecord);
  if (!e) return;
  if (e->skip == 0) {
    e->skip = 1;
    LineIndexStore(lines, headerRecord);
  }
  std::string line;
  line.reserve(static_cast<size_t>(e->length) + 2);
  ReadLineText(lines, *e, &line);

  ValueList values;
  // A setup no flow has filled is split, as the conversion reads it.
  valuesOfLine(line, lineRules(setup, lines.charset, LineValues::kSplit), values, headerRecord, log);

  int number = 0;
  for (std::string& value : values) {
    ++number;
    if (number == 1 && setup.commentChar != 0 && !value.empty() &&
        static_cast<uint8_t>(value[0]) == setup.commentChar)
      value.erase(0, 1);
    appendField(setup, value, number, lines.charset);
  }
}

}  // namespace ac
