/*
 * Builds field names from a header line, read through the line index and taken apart by the
 * setup's own rules, and compares such names by position. Every name taken from a header goes
 * through fieldName, so an empty value still gets one.
 */
#include "engine/fields/header_names.h"

#include <cstring>

#include "engine/core/records.h"
#include "engine/fields/line_values.h"
#include "util/text.h"

namespace ac {

std::string fieldName(std::string_view value, int number, Charset charset) {
  std::string name = value.empty() ? "FIELD_" + std::to_string(number) : std::string(value);
  // The cut at the NUL comes first, so charBytes measures only the text before it.
  name.resize(std::strlen(name.c_str()));
  name.resize(charBytes(name, kFieldNameMax, charset));
  return name;
}

std::vector<std::string> headerFieldNames(LineIndex& lines, const ConversionSetup& setup,
                                          int32_t headerRecord, FILE* log) {
  std::vector<std::string> names;
  LineEntry* e = headerRecord > 0 ? LineIndexGet(lines, headerRecord) : nullptr;
  if (!e) return names;
  std::string line;
  line.reserve(static_cast<size_t>(e->length) + 2);
  ReadLineText(lines, *e, &line);
  ValueList values;
  // A setup no flow has filled is split, as the conversion reads it.
  valuesOfLine(line, lineRules(setup, lines.charset, LineValues::kSplit), values, headerRecord, log);
  int number = 0;
  for (std::string& value : values) {
    ++number;
    // Done before fieldName, so that with # as the indicator a first value of # alone becomes
    // FIELD_1.
    if (number == 1 && setup.commentChar != 0 && !value.empty() &&
        static_cast<uint8_t>(value[0]) == setup.commentChar)
      value.erase(0, 1);
    names.push_back(fieldName(value, number, lines.charset));
  }
  return names;
}

bool sameFieldName(std::string_view a, std::string_view b) {
  return compareNoCase(trimView(a, 'B', ' '), trimView(b, 'B', ' ')) == 0;
}

int firstDifferentName(const std::vector<std::string>& file, const std::vector<std::string>& stored) {
  // Names past the end of the shorter list are not compared: three names against five with the
  // same first three give 0.
  for (size_t i = 0; i < file.size() && i < stored.size(); ++i)
    if (!sameFieldName(file[i], stored[i])) return static_cast<int>(i + 1);
  return 0;
}

std::vector<std::string> namesOf(const ItemList<InputField>& fields) {
  std::vector<std::string> names;
  for (const InputField& f : fields) names.emplace_back(f.name);
  return names;
}

}  // namespace ac
