// A cell's text as the sheet shows it: numbers by their format or the
// General rule, date serials in both systems, and the `_xHHHH_` escapes.
#include "engine/lines/readers/cell_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ac {
namespace {

struct FormatCase {
  int numFmtId;
  const char* code;  // empty for a built-in format
  double value;
  const char* text;
};

// 14:30 and 7 March 1985 14:30, as a sheet keeps them.
constexpr double kHalfPastTwo = 0.6041666666666666;
constexpr double kMarch7th1985 = 31113;

const FormatCase kFormats[] = {
    // General: 15 significant digits, no exponent, no trailing zeros after the point.
    {0, "", 42, "42"},
    {0, "", 100, "100"},
    {0, "", -2.5, "-2.5"},
    {0, "", 0.1 + 0.2, "0.3"},
    {0, "", 2.0 / 3, "0.666666666666667"},
    {0, "", 1e20, "100000000000000000000"},
    {0, "", 1e-7, "0.0000001"},
    {0, "", 123456789012345678.0, "123456789012346000"},
    {0, "", 0.999999999999999999, "1"},
    {0, "", -0.0, "0"},
    {164, "General", 3.25, "3.25"},
    // Formats of digit places and literals are applied.
    {1, "", 3.7, "4"},
    {1, "", 2.5, "3"},
    {1, "", -2.5, "-3"},
    {164, "00000", 2108, "02108"},
    {164, "00000", 2108.6, "02109"},
    {164, "00000", 123456, "123456"},
    {164, "00000-0000", 21081234, "02108-1234"},
    {164, "000-00-0000", 78051120, "078-05-1120"},
    {164, "0", 1e20, "100000000000000000000"},
    {164, "#", 0, ""},
    {164, "###-####", 6175550100, "617555-0100"},  // the leftmost place takes the digits left over
    {164, "(###) ###-####", 5550100, "() 555-0100"},
    {164, "[<=9999999]###-####;(###) ###-####", 5550100, "555-0100"},
    {164, "[<=9999999]###-####;(###) ###-####", 6175550100, "(617) 555-0100"},
    {164, "[>=100]\"big \"0;\"small \"0", 5, "small 5"},
    {164, "[<0]\"minus \"0;0", -5, "minus 5"},
    {164, "[>0]0", -5, "-5"},  // no section holds it
    {164, "0;(0)", 5, "5"},
    {164, "0;(0)", -5, "(5)"},
    {164, "0;(0)", 0, "0"},
    {164, "0;-0;\"none\"", 0, "none"},
    {164, "0;-0;", 0, ""},
    {164, "0;-0;0;@", -3, "-3"},
    {164, "\"No. \"0", 7, "No. 7"},
    {164, "\\#0", 7, "#7"},
    {164, "[Red]0;[Blue](0)", -12.4, "(12)"},
    {164, "0 \\€", 5, "5 €"},
    // Any other format is General.
    {2, "", 3.5, "3.5"},
    {3, "", 1234567, "1234567"},
    {9, "", 0.05, "0.05"},
    {11, "", 12345, "12345"},
    {49, "", 12, "12"},
    {164, "0.0", 1.25, "1.25"},
    {164, "#,##0", 1234567, "1234567"},
    {164, "$0", 5, "5"},
    {164, "0_)", 5, "5"},
    {164, "[$-409]0", 5, "5"},
    {164, "0\"x", 5, "5"},  // a quote never closed
    // Date and date-time formats: ISO, the time when it is not midnight.
    {14, "", kMarch7th1985, "1985-03-07"},
    {15, "", kMarch7th1985, "1985-03-07"},
    {16, "", kMarch7th1985, "1985-03-07"},
    {17, "", kMarch7th1985, "1985-03-07"},
    {22, "", kMarch7th1985 + kHalfPastTwo, "1985-03-07 14:30"},
    {14, "", kMarch7th1985 + kHalfPastTwo, "1985-03-07 14:30"},
    {22, "", kMarch7th1985, "1985-03-07"},
    {14, "", kMarch7th1985 + 0.99999999, "1985-03-08"},  // 23:59:59.999 is the next midnight
    {164, "yyyy-mm-dd hh:mm:ss", kMarch7th1985 + kHalfPastTwo + 30.0 / 86400, "1985-03-07 14:30"},
    {164, "dd/mm/yyyy", kMarch7th1985, "1985-03-07"},
    {164, "[$-409]mmmm d, yyyy;@", kMarch7th1985, "1985-03-07"},
    {164, "[Red]d-mmm-yy", kMarch7th1985, "1985-03-07"},
    {164, "MM", kMarch7th1985, "1985-03-07"},     // a month alone
    {164, "h:mmm", kMarch7th1985, "1985-03-07"},  // mmm is a month name even after an hour
    // Time-only formats: HH:MM of the day.
    {18, "", kHalfPastTwo, "14:30"},
    {19, "", 0.75, "18:00"},
    {20, "", kHalfPastTwo, "14:30"},
    {21, "", 1.25, "06:00"},
    {45, "", 90.0 / 86400, "00:01"},
    {46, "", 1.5, "36:00"},  // elapsed hours go past 24
    {47, "", 90.0 / 86400, "00:01"},
    {164, "hh\"h\"mm", 0.5, "12:00"},
    {164, "[mm]:ss", 1.5, "36:00"},
    {164, "[m]", 1.5, "36:00"},  // elapsed minutes alone
    {164, "m:ss", 0.5, "12:00"},
    // Letters that are no date codes.
    {164, "\"day \"0", 5, "day 5"},
    {164, "0\\d", 5, "5d"},
    {164, "[Red]0", 5, "5"},
    {164, "0.00E+00", 12345, "12345"},
};

TEST(CellText, NumbersByTheirFormat) {
  for (const FormatCase& c : kFormats) {
    const NumberFormat f = NumberFormat::compile(c.numFmtId, c.code);
    std::string out = "cell ";
    f.appendText(c.value, DateSystem::k1900, out);
    EXPECT_EQ(out, std::string("cell ") + c.text) << c.numFmtId << " '" << c.code << "' " << c.value;
  }
}

// 1985-03-07, 14:30: what only a date or time format writes.
bool looksLikeDateOrTime(std::string_view text) {
  return (text.size() == 5 && text[2] == ':') || (text.size() >= 10 && text[4] == '-' && text[7] == '-');
}

TEST(CellText, DateFormatsKnownAsDates) {
  for (const FormatCase& c : kFormats) {
    const NumberFormat f = NumberFormat::compile(c.numFmtId, c.code);
    EXPECT_EQ(f.isDate(), looksLikeDateOrTime(c.text)) << c.numFmtId << " '" << c.code << "'";
  }
  EXPECT_FALSE(NumberFormat().isDate());
}

struct SerialCase {
  double serial;
  DateSystem system;
  bool timeOnly;
  std::string text;
};

TEST(CellText, SerialsInBothSystems) {
  constexpr auto k1900 = DateSystem::k1900;
  constexpr auto k1904 = DateSystem::k1904;
  const SerialCase cases[] = {
      {1, k1900, false, "1900-01-01"},
      {59, k1900, false, "1900-02-28"},
      {60, k1900, false, "1900-02-29"},  // the day that never was, left for the date parser to refuse
      {60.5, k1900, false, "1900-02-29 12:00"},
      {61, k1900, false, "1900-03-01"},
      {36585, k1900, false, "2000-02-29"},
      {43831, k1900, false, "2020-01-01"},
      {2958465, k1900, false, "9999-12-31"},
      {0, k1900, false, "1900-01-00"},
      {0.25, k1900, false, "1900-01-00 06:00"},
      {0, k1904, false, "1904-01-01"},
      {1, k1904, false, "1904-01-02"},
      {29651, k1904, false, "1985-03-07"},
      {29651 + kHalfPastTwo, k1904, false, "1985-03-07 14:30"},
      {2957003, k1904, false, "9999-12-31"},
      {kHalfPastTwo, k1900, true, "14:30"},
      {kMarch7th1985 + kHalfPastTwo, k1904, true, "14:30"},
      {0, k1900, true, "00:00"},
      {0.999999, k1900, true, "00:00"},
      // No date a sheet shows: the number stays.
      {-1, k1900, false, "-1"},
      {-0.5, k1904, true, "-0.5"},
      {2958466, k1900, false, "2958466"},
      {1e300, k1900, false, "1" + std::string(300, '0')},
  };
  for (const SerialCase& c : cases)
    EXPECT_EQ(serialDateText(c.serial, c.system, c.timeOnly), c.text)
        << c.serial << (c.system == k1904 ? " 1904" : " 1900") << (c.timeOnly ? " time" : "");
}

TEST(CellText, TheFormatKeepsTheDateSystem) {
  std::string out;
  NumberFormat::compile(14, "").appendText(29651, DateSystem::k1904, out);
  EXPECT_EQ(out, "1985-03-07");
}

TEST(CellText, EscapesDecoded) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"a_x000D_b", "a\rb"},
      {"a_x000D__x000A_b", "a\r\nb"},
      {"Ren_x00e9_e", "Renée"},
      {"_x20AC_5", "€5"},
      {"_xD83D__xDE00_", "😀"},
      {"_xD83D_x", "\uFFFDx"},  // half a pair
      {"_xDE00_", "\uFFFD"},
      {"_x005F_x000D_", "_x000D_"},  // the escaped underscore keeps what follows as written
      {"a_x0000_b", "ab"},
      {"_x00G9_", "_x00G9_"},
      {"_X0041_", "_X0041_"},
      {"_x0041", "_x0041"},
      {"snake_x_case_", "snake_x_case_"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decodeCellEscapes(in), out) << in;
}

}  // namespace
}  // namespace ac
