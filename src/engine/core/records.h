// The host's 43 target fields (the catalogue: name, kind, part, and whether
// their first match asks for a format), the numbers that name them, and the
// two 32-byte records that tie the user's fields to them. The records' byte
// layouts are stored in templates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

struct TargetDef {
  const char* name;
  FieldKind kind = FieldKind::kNonParsed;
  int16_t part = 0;  // a part:: value of its kind
  // 1: even the field's first match asks for its format.
  int16_t alwaysAsk = 0;
};
inline constexpr int kTargetCount = 43;
// Row n - 1 is target n.
extern const std::array<TargetDef, kTargetCount> TargetCatalogue;

// Target numbers 1 to N in catalogue order: the layouts that list the
// catalogue's first N targets as they stand.
template <int N>
constexpr std::array<int16_t, N> firstTargets() {
  std::array<int16_t, N> targets{};
  for (int i = 0; i < N; ++i) targets[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
  return targets;
}

// Target numbers that code picks out by meaning.
namespace target {
inline constexpr int kLastName = 1, kCity = 9, kState = 11, kZip = 12, kZip4Ext = 13, kDateOfBirth = 27;
// COMMENT 1 to COMMENT 15 end the catalogue.
inline constexpr int kFirstComment = 29, kLastComment = kTargetCount;
}  // namespace target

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

// The 43 targets as the catalogue lists them, none matched.
void buildFreshMatchups(ItemList<FieldMatchup>& list);

// The 32-byte records, little-endian; the kind is stored as its number.
void encodeInputField(const InputField& f, uint8_t out[kRecordSize]);
InputField decodeInputField(const uint8_t in[kRecordSize]);
void encodeFieldMatchup(const FieldMatchup& m, uint8_t out[kRecordSize]);
FieldMatchup decodeFieldMatchup(const uint8_t in[kRecordSize]);

}  // namespace ac
