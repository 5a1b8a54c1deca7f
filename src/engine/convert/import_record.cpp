#include "engine/convert/import_record.h"

#include <algorithm>

namespace ac {

int lastMatchedTarget(const ConversionSetup& setup) {
  int n = 0;
  for (const FieldMatchup& m : setup.matchupList)
    if (m.inputFieldNumber != 0) n = m.targetNumber;
  return n;
}

bool takesLine(const ConversionSetup& setup, int32_t number, const LineEntry* e) {
  return e && number != setup.headerRecord && !e->skip;
}

bool isColumnarComment(std::string_view line, uint8_t comment) {
  return comment != 0 && !line.empty() && static_cast<uint8_t>(line[0]) == comment;
}

std::vector<Target> recordTargets(const ConversionSetup& setup, int fieldCount) {
  std::vector<Target> targets;
  for (const FieldMatchup& m : setup.matchupList) {
    if (static_cast<int>(targets.size()) >= fieldCount) break;
    const InputField* f = m.inputFieldNumber > 0 ? setup.inputFieldList.itemAt(m.inputFieldNumber) : nullptr;
    targets.push_back({m, f ? *f : InputField{}, f != nullptr});
  }
  return targets;
}

void appendImportField(std::string& record, std::string_view value) {
  // One pass over the value: find_first_of would search the set once per character.
  if (std::none_of(value.begin(), value.end(), [](char c) { return c == '"' || c == ','; })) {
    record.append(value);
    return;
  }
  record.push_back('"');
  for (char c : value) {
    if (c == '"') record.push_back('"');
    record.push_back(c);
  }
  record.push_back('"');
}

ValueViews viewsOf(const ValueList& values) {
  ValueViews views;
  for (const std::string& v : values) views.push_back(v);
  return views;
}

}  // namespace ac
