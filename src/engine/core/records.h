// The host's 43 target fields and the two 32-byte records that tie the
// user's fields to them. Their byte layouts are stored in templates.
#pragma once

#include <array>
#include <cstdint>

#include "util/item_list.h"

namespace ac {

enum FieldKind : int16_t {
  kNonParsed = 0,
  kNameKind = 1,
  kCityStateZipKind = 2,
  kDateKind = 3,
  kTelephoneKind = 4,
};
const char* kindName(int kind);

struct TargetDef {
  const char* name;
  int16_t kind;
  int16_t part;
  int16_t alwaysAsk;
};
inline constexpr int kTargetCount = 43;
// Row n - 1 is target n.
extern const std::array<TargetDef, kTargetCount> TargetCatalogue;

inline constexpr int kRecordSize = 32;
inline constexpr int kFieldNameMax = 20;  // characters; the template record holds 20 bytes
// Room for 20 characters of UTF-8 and the NUL.
inline constexpr int kFieldNameBytes = 4 * kFieldNameMax + 1;

struct InputField {
  char name[kFieldNameBytes] = {};
  int16_t formatChosen = 0;
  int16_t number = 0;
  int16_t matchCount = 0;
  int16_t kind = 0;
  int16_t formatCode = 0;
};

struct FieldMatchup {
  char targetName[21] = {};
  int16_t targetNumber = 0;
  int16_t inputFieldNumber = 0;
  int16_t kind = 0;
  int16_t part = 0;
  int16_t alwaysAsk = 0;
};

// The 43 targets as the catalogue lists them, none matched.
void buildFreshMatchups(ItemList<FieldMatchup>& list);

void encodeInputField(const InputField& f, uint8_t out[kRecordSize]);
InputField decodeInputField(const uint8_t in[kRecordSize]);
void encodeFieldMatchup(const FieldMatchup& m, uint8_t out[kRecordSize]);
FieldMatchup decodeFieldMatchup(const uint8_t in[kRecordSize]);

// Field format codes, by kind of input field.
namespace format {
inline constexpr int16_t kFirstMiddleLast = 1, kLastFirstMiddle = 2, kLastMiddleFirst = 5,
                         kFirstMiddle = 6, kFirst = 7, kLast = 8, kMiddle = 10, kMiddleLast = 11,
                         kMiddleLastFirst = 12, kMiddleFirst = 13, kMiddleFirstLast = 14;
inline constexpr int16_t kCityStZip = 1, kCitySt = 2, kStateZip = 3;
inline constexpr int16_t kDateMDY = 1, kDateYMD = 2, kDateYDM = 3, kDateMonthNameDY = 4,
                         kDateDMonthNameY = 5;
inline constexpr int16_t kPhoneAny = 1;
}  // namespace format

}  // namespace ac
