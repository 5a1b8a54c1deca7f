// The host's 43 target fields (the catalogue: name, kind, part, and whether
// their first match asks for a format), the numbers that name them, and the
// two 32-byte records that tie the user's fields to them. The records' byte
// layouts are stored in templates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "util/item_list.h"

namespace ac {

// What parses a target's value; the number is what the records store.
enum class FieldKind : int16_t {
  kNonParsed = 0,
  kName = 1,
  kCityStateZip = 2,
  kDate = 3,
  kTelephone = 4,
};
// "Name", "City/State/ZIP" and so on as messages say it; "" for no kind.
const char* kindName(FieldKind kind);

// The element of a compound value a target takes, by its kind.
namespace part {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kLast = 1, kMiddle = 2, kFirst = 3, kSuffix = 4, kSalutation = 5;
inline constexpr int16_t kCity = 1, kState = 2, kZip = 3, kZip4Ext = 0;
inline constexpr int16_t kAreaCode = 1, kNumber = 2;
}  // namespace part

// Every target by its number: the number the records store and the import
// layout lists, so a target keeps its number when others are added.
namespace target {
inline constexpr int16_t kLastName = 1, kMiddleName = 2, kFirstName = 3, kSalutation = 4, kNameSuffix = 5;
inline constexpr int16_t kAddress1 = 6, kAddress2 = 7, kAddress3 = 8, kCity = 9, kCounty = 10, kState = 11,
                         kZip = 12, kZip4Ext = 13, kZipDeliveryPoint = 14, kZipCheckSum = 15;
inline constexpr int16_t kTitle = 16, kZipCodeValidated = 17, kCountry = 18, kCompany = 19,
                         kCarrierRoute = 20;
inline constexpr int16_t kAreaCode = 21, kPhone = 22, kWorkAreaCode = 23, kWorkPhone = 24, kFaxAreaCode = 25,
                         kFaxPhone = 26;
inline constexpr int16_t kDateOfBirth = 27, kGender = 28;
inline constexpr int16_t kComment1 = 29, kComment2 = 30, kComment3 = 31, kComment4 = 32, kComment5 = 33,
                         kComment6 = 34, kComment7 = 35, kComment8 = 36, kComment9 = 37, kComment10 = 38,
                         kComment11 = 39, kComment12 = 40, kComment13 = 41, kComment14 = 42, kComment15 = 43;

// The COMMENT targets, in the order a free one is taken.
inline constexpr std::array<int16_t, 15> kComments = {
    kComment1, kComment2,  kComment3,  kComment4,  kComment5,  kComment6,  kComment7, kComment8,
    kComment9, kComment10, kComment11, kComment12, kComment13, kComment14, kComment15};

// A phone number and the area code that goes with it.
struct PhonePair {
  int16_t areaCode;
  int16_t phone;
};
inline constexpr std::array<PhonePair, 3> kPhonePairs = {{
    {kAreaCode, kPhone},
    {kWorkAreaCode, kWorkPhone},
    {kFaxAreaCode, kFaxPhone},
}};
// The area code that goes with phone target `t`; 0 when `t` is no phone.
constexpr int16_t areaCodeOf(int t) {
  for (const PhonePair& p : kPhonePairs)
    if (p.phone == t) return p.areaCode;
  return 0;
}
}  // namespace target

struct TargetDef {
  int16_t number = 0;  // a target:: value; row number - 1 of its catalogue
  const char* name = "";
  FieldKind kind = FieldKind::kNonParsed;
  int16_t part = 0;  // a part:: value of its kind
  // 1: even the field's first match asks for its format.
  int16_t alwaysAsk = 0;
};
inline constexpr int kTargetCount = 43;
// Row n - 1 is target n.
extern const std::array<TargetDef, kTargetCount> TargetCatalogue;
// Whether row n - 1 of `catalogue` is target n, for every row.
constexpr bool numberedInOrder(std::span<const TargetDef> catalogue) {
  for (std::size_t row = 0; row < catalogue.size(); ++row)
    if (catalogue[row].number != static_cast<int>(row + 1)) return false;
  return true;
}

// The catalogue's target `t`; null when it has none of that number.
inline const TargetDef* findTarget(std::span<const TargetDef> catalogue, int t) {
  return t >= 1 && static_cast<std::size_t>(t) <= catalogue.size()
             ? &catalogue[static_cast<std::size_t>(t - 1)]
             : nullptr;
}

// Target numbers 1 to N in catalogue order: the layouts that list the
// catalogue's first N targets as they stand.
template <int N>
constexpr std::array<int16_t, N> firstTargets() {
  std::array<int16_t, N> targets{};
  for (int i = 0; i < N; ++i) targets[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
  return targets;
}

inline constexpr int kRecordSize = 32;
inline constexpr int kFieldNameMax = 20;  // characters; the template record holds 20 bytes
// Room for 20 characters of UTF-8 and the NUL.
inline constexpr int kFieldNameBytes = 4 * kFieldNameMax + 1;

struct InputField {
  char name[kFieldNameBytes] = {};
  int16_t formatChosen = 0;
  int16_t number = 0;
  int16_t matchCount = 0;
  FieldKind kind = FieldKind::kNonParsed;  // the kind of its targets while it has any
  int16_t formatCode = 0;
};

struct FieldMatchup {
  char targetName[21] = {};
  int16_t targetNumber = 0;
  int16_t inputFieldNumber = 0;
  FieldKind kind = FieldKind::kNonParsed;
  int16_t part = 0;
  int16_t alwaysAsk = 0;
};

// The catalogue's targets in its order, none matched.
void buildFreshMatchups(ItemList<FieldMatchup>& list, std::span<const TargetDef> catalogue = TargetCatalogue);

// The 32-byte records, little-endian; the kind is stored as its number.
void encodeInputField(const InputField& f, uint8_t out[kRecordSize]);
InputField decodeInputField(const uint8_t in[kRecordSize]);
void encodeFieldMatchup(const FieldMatchup& m, uint8_t out[kRecordSize]);
FieldMatchup decodeFieldMatchup(const uint8_t in[kRecordSize]);

}  // namespace ac
