/*
 * Holds the catalogue of targets and turns the two kinds of record into 32 bytes and back.
 * buildFreshMatchups copies the catalogue into a list of unmatched FieldMatchup entries; the
 * encode functions write such entries and the input fields at fixed offsets, and the decode
 * functions read the same offsets. Each encode and decode pair must change together, and since
 * templates store these bytes, a moved offset would make existing templates read wrongly.
 */
#include "engine/core/records.h"

#include <cstring>
#include <string_view>

#include "engine/core/charset.h"
#include "util/bytes.h"

namespace ac {

// Row order is fixed by target number, because findTarget takes row t - 1 without searching. A row
// that leaves out kind, part or alwaysAsk gets the defaults: non-parsed, part 0, no question at
// the first match. A part has meaning only together with its kind: 1 is the last name, the city or
// the area code, and ZIP4EXT's part is 0, the same number as kNone. A missing row would leave a
// last entry numbered 0, which the check below the table refuses at compile time.
constexpr std::array<TargetDef, kTargetCount> TargetCatalogue = {{
    {.number = target::kLastName, .name = "LAST NAME", .kind = FieldKind::kName, .part = part::kLast},
    {.number = target::kMiddleName, .name = "MIDDLE NAME", .kind = FieldKind::kName, .part = part::kMiddle},
    {.number = target::kFirstName, .name = "FIRST NAME", .kind = FieldKind::kName, .part = part::kFirst},
    {.number = target::kSalutation,
     .name = "SALUTATION",
     .kind = FieldKind::kName,
     .part = part::kSalutation},
    {.number = target::kNameSuffix, .name = "NAME SUFFIX", .kind = FieldKind::kName, .part = part::kSuffix},
    {.number = target::kAddress1, .name = "ADDRESS 1"},
    {.number = target::kAddress2, .name = "ADDRESS 2"},
    {.number = target::kAddress3, .name = "ADDRESS 3"},
    {.number = target::kCity, .name = "CITY", .kind = FieldKind::kCityStateZip, .part = part::kCity},
    {.number = target::kCounty, .name = "COUNTY"},
    {.number = target::kState, .name = "STATE", .kind = FieldKind::kCityStateZip, .part = part::kState},
    {.number = target::kZip, .name = "ZIP", .kind = FieldKind::kCityStateZip, .part = part::kZip},
    {.number = target::kZip4Ext, .name = "ZIP4EXT", .kind = FieldKind::kCityStateZip, .part = part::kZip4Ext},
    {.number = target::kZipDeliveryPoint, .name = "ZIP DELIVERY POINT"},
    {.number = target::kZipCheckSum, .name = "ZIP CHECK SUM"},
    {.number = target::kTitle, .name = "TITLE"},
    {.number = target::kZipCodeValidated, .name = "ZIP CODE VALIDATED"},
    {.number = target::kCountry, .name = "COUNTRY"},
    {.number = target::kCompany, .name = "COMPANY"},
    {.number = target::kCarrierRoute, .name = "CARRIER ROUTE"},
    {.number = target::kAreaCode,
     .name = "AREA CODE",
     .kind = FieldKind::kTelephone,
     .part = part::kAreaCode,
     .alwaysAsk = 1},
    {.number = target::kPhone,
     .name = "PHONE",
     .kind = FieldKind::kTelephone,
     .part = part::kNumber,
     .alwaysAsk = 1},
    {.number = target::kWorkAreaCode,
     .name = "WORK AREA CODE",
     .kind = FieldKind::kTelephone,
     .part = part::kAreaCode,
     .alwaysAsk = 1},
    {.number = target::kWorkPhone,
     .name = "WORK PHONE",
     .kind = FieldKind::kTelephone,
     .part = part::kNumber,
     .alwaysAsk = 1},
    {.number = target::kFaxAreaCode,
     .name = "FAX AREA CODE",
     .kind = FieldKind::kTelephone,
     .part = part::kAreaCode,
     .alwaysAsk = 1},
    {.number = target::kFaxPhone,
     .name = "FAX PHONE",
     .kind = FieldKind::kTelephone,
     .part = part::kNumber,
     .alwaysAsk = 1},
    {.number = target::kDateOfBirth,
     .name = "DATE OF BIRTH",
     .kind = FieldKind::kDate,
     .part = part::kNone,
     .alwaysAsk = 1},
    {.number = target::kGender, .name = "GENDER"},
    {.number = target::kComment1, .name = "COMMENT 1"},
    {.number = target::kComment2, .name = "COMMENT 2"},
    {.number = target::kComment3, .name = "COMMENT 3"},
    {.number = target::kComment4, .name = "COMMENT 4"},
    {.number = target::kComment5, .name = "COMMENT 5"},
    {.number = target::kComment6, .name = "COMMENT 6"},
    {.number = target::kComment7, .name = "COMMENT 7"},
    {.number = target::kComment8, .name = "COMMENT 8"},
    {.number = target::kComment9, .name = "COMMENT 9"},
    {.number = target::kComment10, .name = "COMMENT 10"},
    {.number = target::kComment11, .name = "COMMENT 11"},
    {.number = target::kComment12, .name = "COMMENT 12"},
    {.number = target::kComment13, .name = "COMMENT 13"},
    {.number = target::kComment14, .name = "COMMENT 14"},
    {.number = target::kComment15, .name = "COMMENT 15"},
}};
// Lists index the catalogue by target number.
static_assert(numberedInOrder(TargetCatalogue));

const char* kindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kNonParsed: return "Non-parsed";
    case FieldKind::kName: return "Name";
    case FieldKind::kCityStateZip: return "City/State/ZIP";
    case FieldKind::kDate: return "Date";
    case FieldKind::kTelephone: return "Telephone";
  }
  // Reached by a value outside the enumerators, which decoding can produce because it takes the
  // stored number unchecked.
  return "";
}

void encodeInputField(const InputField& f, uint8_t out[kRecordSize]) {
  // Clears the bytes no field covers, 20 and 23, and the rest of a short name, so that equal
  // fields always give equal records.
  std::memset(out, 0, kRecordSize);
  // A UTF-8 name longer than the record's 20 bytes is cut between characters.
  const std::string_view name = cutToBytes(f.name, kFieldNameMax);
  // Copies no NUL; the zeros already in the record end the name. A name of the full 20 bytes fills
  // 0 to 19 and the zero at byte 20 follows it.
  std::memcpy(out, name.data(), name.size());
  // The offset is odd because the number follows directly on the 21 bytes of name and NUL. Byte 23
  // is then skipped and the other numbers start at even offsets.
  putU16(out + 21, static_cast<uint16_t>(f.formatChosen));
  putU16(out + 24, static_cast<uint16_t>(f.number));
  putU16(out + 26, static_cast<uint16_t>(f.matchCount));
  putU16(out + 28, static_cast<uint16_t>(f.kind));
  putU16(out + 30, static_cast<uint16_t>(f.formatCode));
}

InputField decodeInputField(const uint8_t in[kRecordSize]) {
  InputField f;
  std::memcpy(f.name, in, 20);
  // The 20 bytes copied need not contain a NUL when the name fills them. The array has room for 81
  // bytes, but a name read from a record never has more than 20, so a longer one does not survive
  // a round trip whole.
  f.name[20] = '\0';
  f.formatChosen = static_cast<int16_t>(getU16(in + 21));
  f.number = static_cast<int16_t>(getU16(in + 24));
  f.matchCount = static_cast<int16_t>(getU16(in + 26));
  // Goes through int16_t, the enum's own type, so that a stored FFFF comes back as -1 and not
  // 65535. The number is not checked against the known kinds.
  f.kind = static_cast<FieldKind>(static_cast<int16_t>(getU16(in + 28)));
  f.formatCode = static_cast<int16_t>(getU16(in + 30));
  return f;
}

void encodeFieldMatchup(const FieldMatchup& m, uint8_t out[kRecordSize]) {
  std::memset(out, 0, kRecordSize);
  // Unlike in the input field's record, the name's 21 bytes are followed by a gap at byte 21, so
  // the numbers here start at 22 and all lie at even offsets.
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
  // The record carries its own target number, kind, part and alwaysAsk, so decoding needs no
  // catalogue and does not compare them with it.
  m.targetNumber = static_cast<int16_t>(getU16(in + 22));
  m.inputFieldNumber = static_cast<int16_t>(getU16(in + 24));
  m.kind = static_cast<FieldKind>(static_cast<int16_t>(getU16(in + 26)));
  m.part = static_cast<int16_t>(getU16(in + 28));
  m.alwaysAsk = static_cast<int16_t>(getU16(in + 30));
  return m;
}

void buildFreshMatchups(ItemList<FieldMatchup>& list, std::span<const TargetDef> catalogue) {
  // The old entries go first, so a repeated call starts over instead of adding a second set of
  // targets.
  list.destroy();
  for (size_t row = 0; row < catalogue.size(); ++row) {
    const TargetDef& t = catalogue[row];
    FieldMatchup m;
    // Copies at most 20 bytes and may then write no NUL; the array's zero initializer supplies it
    // at index 20. The catalogue's longest names, such as ZIP DELIVERY POINT, have 18 characters
    // and fit whole.
    std::strncpy(m.targetName, t.name, sizeof m.targetName - 1);
    m.targetNumber = t.number;
    // 0 means that no input field is matched to the target yet.
    m.inputFieldNumber = 0;
    m.kind = t.kind;
    m.part = t.part;
    m.alwaysAsk = t.alwaysAsk;
    list.append(m);
  }
}

}  // namespace ac
