// The 32-byte records as templates store them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/records.h"

namespace ac {
namespace {

std::vector<uint8_t> bytesOf(const uint8_t* p) { return {p, p + kRecordSize}; }

// Bytes written by hand from the record layouts: the name field of 21 bytes,
// then little-endian words; InputField's formatChosen starts at odd offset 21.
TEST(Records, InputFieldBytes) {
  uint8_t raw[kRecordSize] = {};
  std::memcpy(raw, "TWENTY_CHARACTERS_XY", 20);  // byte 20 stays NUL
  raw[21] = 0x01;                                // formatChosen = 1
  raw[22] = 0x00;
  raw[23] = 0x00;                  // reserved
  raw[24] = 0x05, raw[25] = 0x01;  // number = 261
  raw[26] = 0x02, raw[27] = 0x00;  // matchCount = 2
  raw[28] = 0x01, raw[29] = 0x00;  // kind = name
  raw[30] = 0x0E, raw[31] = 0x00;  // formatCode = 14

  InputField f = decodeInputField(raw);
  EXPECT_STREQ(f.name, "TWENTY_CHARACTERS_XY");
  EXPECT_EQ(f.formatChosen, 1);
  EXPECT_EQ(f.number, 261);
  EXPECT_EQ(f.matchCount, 2);
  EXPECT_EQ(f.kind, FieldKind::kName);
  EXPECT_EQ(f.formatCode, 14);

  uint8_t out[kRecordSize];
  std::memset(out, 0xAA, sizeof out);
  encodeInputField(f, out);
  EXPECT_EQ(bytesOf(out), bytesOf(raw));

  // A short name leaves the rest of the name field zero.
  InputField g;
  std::strcpy(g.name, "CITY");
  g.number = 3;
  encodeInputField(g, out);
  uint8_t expected[kRecordSize] = {'C', 'I', 'T', 'Y'};
  expected[24] = 3;
  EXPECT_EQ(bytesOf(out), bytesOf(expected));
}

TEST(Records, FieldMatchupBytes) {
  uint8_t raw[kRecordSize] = {};
  std::memcpy(raw, "DATE OF BIRTH", 13);
  raw[21] = 0x00;                  // reserved
  raw[22] = 27, raw[23] = 0x00;    // targetNumber
  raw[24] = 0x02, raw[25] = 0x01;  // inputFieldNumber = 258
  raw[26] = 3, raw[27] = 0x00;     // kind = date
  raw[28] = 0, raw[29] = 0x00;     // part
  raw[30] = 1, raw[31] = 0x00;     // alwaysAsk

  FieldMatchup m = decodeFieldMatchup(raw);
  EXPECT_STREQ(m.targetName, "DATE OF BIRTH");
  EXPECT_EQ(m.targetNumber, 27);
  EXPECT_EQ(m.inputFieldNumber, 258);
  EXPECT_EQ(m.kind, FieldKind::kDate);
  EXPECT_EQ(m.part, 0);
  EXPECT_EQ(m.alwaysAsk, 1);

  uint8_t out[kRecordSize];
  std::memset(out, 0xAA, sizeof out);
  encodeFieldMatchup(m, out);
  EXPECT_EQ(bytesOf(out), bytesOf(raw));
}

}  // namespace
}  // namespace ac
