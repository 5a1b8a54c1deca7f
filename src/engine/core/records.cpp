#include "engine/core/records.h"

#include <cstring>
#include <string_view>

#include "engine/core/charset.h"
#include "util/bytes.h"

namespace ac {

const std::array<TargetDef, kTargetCount> TargetCatalogue = {{
    {"LAST NAME", 1, 1, 0},
    {"MIDDLE NAME", 1, 2, 0},
    {"FIRST NAME", 1, 3, 0},
    {"SALUTATION", 1, 5, 0},
    {"NAME SUFFIX", 1, 4, 0},
    {"ADDRESS 1", 0, 0, 0},
    {"ADDRESS 2", 0, 0, 0},
    {"ADDRESS 3", 0, 0, 0},
    {"CITY", 2, 1, 0},
    {"COUNTY", 0, 0, 0},
    {"STATE", 2, 2, 0},
    {"ZIP", 2, 3, 0},
    {"ZIP4EXT", 2, 0, 0},
    {"ZIP DELIVERY POINT", 0, 0, 0},
    {"ZIP CHECK SUM", 0, 0, 0},
    {"TITLE", 0, 0, 0},
    {"ZIP CODE VALIDATED", 0, 0, 0},
    {"COUNTRY", 0, 0, 0},
    {"COMPANY", 0, 0, 0},
    {"CARRIER ROUTE", 0, 0, 0},
    {"AREA CODE", 4, 1, 1},
    {"PHONE", 4, 2, 1},
    {"WORK AREA CODE", 4, 1, 1},
    {"WORK PHONE", 4, 2, 1},
    {"FAX AREA CODE", 4, 1, 1},
    {"FAX PHONE", 4, 2, 1},
    {"DATE OF BIRTH", 3, 0, 1},
    {"GENDER", 0, 0, 0},
    {"COMMENT 1", 0, 0, 0},
    {"COMMENT 2", 0, 0, 0},
    {"COMMENT 3", 0, 0, 0},
    {"COMMENT 4", 0, 0, 0},
    {"COMMENT 5", 0, 0, 0},
    {"COMMENT 6", 0, 0, 0},
    {"COMMENT 7", 0, 0, 0},
    {"COMMENT 8", 0, 0, 0},
    {"COMMENT 9", 0, 0, 0},
    {"COMMENT 10", 0, 0, 0},
    {"COMMENT 11", 0, 0, 0},
    {"COMMENT 12", 0, 0, 0},
    {"COMMENT 13", 0, 0, 0},
    {"COMMENT 14", 0, 0, 0},
    {"COMMENT 15", 0, 0, 0},
}};

const char* kindName(int kind) {
  switch (kind) {
    case 0: return "Non-parsed";
    case 1: return "Name";
    case 2: return "City/State/ZIP";
    case 3: return "Date";
    case 4: return "Telephone";
    default: return "";
  }
}

void encodeInputField(const InputField& f, uint8_t out[kRecordSize]) {
  std::memset(out, 0, kRecordSize);
  // A UTF-8 name longer than the record's 20 bytes is cut between characters.
  const std::string_view name = cutToBytes(f.name, kFieldNameMax);
  std::memcpy(out, name.data(), name.size());
  putU16(out + 21, static_cast<uint16_t>(f.formatChosen));
  putU16(out + 24, static_cast<uint16_t>(f.number));
  putU16(out + 26, static_cast<uint16_t>(f.matchCount));
  putU16(out + 28, static_cast<uint16_t>(f.kind));
  putU16(out + 30, static_cast<uint16_t>(f.formatCode));
}

InputField decodeInputField(const uint8_t in[kRecordSize]) {
  InputField f;
  std::memcpy(f.name, in, 20);
  f.name[20] = '\0';
  f.formatChosen = static_cast<int16_t>(getU16(in + 21));
  f.number = static_cast<int16_t>(getU16(in + 24));
  f.matchCount = static_cast<int16_t>(getU16(in + 26));
  f.kind = static_cast<int16_t>(getU16(in + 28));
  f.formatCode = static_cast<int16_t>(getU16(in + 30));
  return f;
}

void encodeFieldMatchup(const FieldMatchup& m, uint8_t out[kRecordSize]) {
  std::memset(out, 0, kRecordSize);
  putName(out, 21, m.targetName);
  putU16(out + 22, static_cast<uint16_t>(m.targetNumber));
  putU16(out + 24, static_cast<uint16_t>(m.inputFieldNumber));
  putU16(out + 26, static_cast<uint16_t>(m.kind));
  putU16(out + 28, static_cast<uint16_t>(m.part));
  putU16(out + 30, static_cast<uint16_t>(m.alwaysAsk));
}

FieldMatchup decodeFieldMatchup(const uint8_t in[kRecordSize]) {
  FieldMatchup m;
  std::memcpy(m.targetName, in, 20);
  m.targetName[20] = '\0';
  m.targetNumber = static_cast<int16_t>(getU16(in + 22));
  m.inputFieldNumber = static_cast<int16_t>(getU16(in + 24));
  m.kind = static_cast<int16_t>(getU16(in + 26));
  m.part = static_cast<int16_t>(getU16(in + 28));
  m.alwaysAsk = static_cast<int16_t>(getU16(in + 30));
  return m;
}

void buildFreshMatchups(ItemList<FieldMatchup>& list) {
  list.destroy();
  for (int row = 0; row < kTargetCount; ++row) {
    const TargetDef& t = TargetCatalogue[row];
    FieldMatchup m;
    std::strncpy(m.targetName, t.name, sizeof m.targetName - 1);
    m.targetNumber = static_cast<int16_t>(row + 1);
    m.inputFieldNumber = 0;
    m.kind = t.kind;
    m.part = t.part;
    m.alwaysAsk = t.alwaysAsk;
    list.append(m);
  }
}

}  // namespace ac
