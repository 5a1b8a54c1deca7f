// The 32-byte records as templates store them, and a fresh MatchupList.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "frame/program_state.h"
#include "matchup/matchup.h"
#include "engine/records.h"
#include "screen/virtual_console.h"

namespace ac {
namespace {

std::vector<uint8_t> bytesOf(const uint8_t* p) { return {p, p + kRecordSize}; }

// Bytes written by hand from the record layouts: the name field of 21 bytes,
// then little-endian words; InputField's formatChosen starts at odd offset 21.
TEST(Records, InputFieldBytes) {
  uint8_t raw[kRecordSize] = {};
  std::memcpy(raw, "TWENTY_CHARACTERS_XY", 20);  // byte 20 stays NUL
  raw[21] = 0x01;                  // formatChosen = 1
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
  EXPECT_EQ(f.kind, kNameKind);
  EXPECT_EQ(f.formatCode, format::kMiddleFirstLast);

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
  EXPECT_EQ(m.kind, kDateKind);
  EXPECT_EQ(m.part, 0);
  EXPECT_EQ(m.alwaysAsk, 1);

  uint8_t out[kRecordSize];
  std::memset(out, 0xAA, sizeof out);
  encodeFieldMatchup(m, out);
  EXPECT_EQ(bytesOf(out), bytesOf(raw));
}

// The host's import layout as its documentation lists it, row by row, kept
// apart from the catalogue the code holds.
struct HostField {
  int number;
  const char* name;
  int kind, part, alwaysAsk;
};
const HostField kHostFields[] = {
    {1, "LAST NAME", 1, 1, 0},
    {2, "MIDDLE NAME", 1, 2, 0},
    {3, "FIRST NAME", 1, 3, 0},
    {4, "SALUTATION", 1, 5, 0},
    {5, "NAME SUFFIX", 1, 4, 0},
    {6, "ADDRESS 1", 0, 0, 0},
    {7, "ADDRESS 2", 0, 0, 0},
    {8, "ADDRESS 3", 0, 0, 0},
    {9, "CITY", 2, 1, 0},
    {10, "COUNTY", 0, 0, 0},
    {11, "STATE", 2, 2, 0},
    {12, "ZIP", 2, 3, 0},
    {13, "ZIP4EXT", 2, 0, 0},
    {14, "ZIP DELIVERY POINT", 0, 0, 0},
    {15, "ZIP CHECK SUM", 0, 0, 0},
    {16, "TITLE", 0, 0, 0},
    {17, "ZIP CODE VALIDATED", 0, 0, 0},
    {18, "COUNTRY", 0, 0, 0},
    {19, "COMPANY", 0, 0, 0},
    {20, "CARRIER ROUTE", 0, 0, 0},
    {21, "AREA CODE", 4, 1, 1},
    {22, "PHONE", 4, 2, 1},
    {23, "WORK AREA CODE", 4, 1, 1},
    {24, "WORK PHONE", 4, 2, 1},
    {25, "FAX AREA CODE", 4, 1, 1},
    {26, "FAX PHONE", 4, 2, 1},
    {27, "DATE OF BIRTH", 3, 0, 1},
    {28, "GENDER", 0, 0, 0},
    {29, "COMMENT 1", 0, 0, 0},
    {30, "COMMENT 2", 0, 0, 0},
    {31, "COMMENT 3", 0, 0, 0},
    {32, "COMMENT 4", 0, 0, 0},
    {33, "COMMENT 5", 0, 0, 0},
    {34, "COMMENT 6", 0, 0, 0},
    {35, "COMMENT 7", 0, 0, 0},
    {36, "COMMENT 8", 0, 0, 0},
    {37, "COMMENT 9", 0, 0, 0},
    {38, "COMMENT 10", 0, 0, 0},
    {39, "COMMENT 11", 0, 0, 0},
    {40, "COMMENT 12", 0, 0, 0},
    {41, "COMMENT 13", 0, 0, 0},
    {42, "COMMENT 14", 0, 0, 0},
    {43, "COMMENT 15", 0, 0, 0},
};

TEST(MatchupList, FreshListFollowsTheCatalogue) {
  VirtualConsole con;
  ProgramState st(con);
  buildMatchupList(st);
  ASSERT_EQ(std::size(kHostFields), static_cast<size_t>(kTargetCount));
  ASSERT_EQ(st.matchupList.count(), kTargetCount);
  const HostField* want = kHostFields;
  for (const FieldMatchup& m : st.matchupList) {
    SCOPED_TRACE(want->name);
    EXPECT_STREQ(m.targetName, want->name);
    EXPECT_EQ(m.targetNumber, want->number);
    EXPECT_EQ(m.inputFieldNumber, 0);
    EXPECT_EQ(m.kind, want->kind);
    EXPECT_EQ(m.part, want->part);
    EXPECT_EQ(m.alwaysAsk, want->alwaysAsk);
    ++want;
  }

  // Building again, as a second visit to the matchup screen does, starts over.
  st.matchupList.itemAt(9)->inputFieldNumber = 2;
  buildMatchupList(st);
  ASSERT_EQ(st.matchupList.count(), kTargetCount);
  for (const FieldMatchup& m : st.matchupList) EXPECT_EQ(m.inputFieldNumber, 0);
}

}  // namespace
}  // namespace ac
