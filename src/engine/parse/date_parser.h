// The date parser: the table of date formats (what the format popup lists,
// what the help shows, what the parser reads), a value read by its field's
// format and written as YYYYMMDD, and the year two-digit years are read by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/records.h"

namespace ac {

enum class DatePart : uint8_t { kYear, kMonth, kDay };

struct DateFormat {
  int16_t code;                   // what the input field stores
  const char* label;              // the format popup's line
  const char* name;               // the help's name of it
  std::array<DatePart, 3> order;  // the order its elements are written in
  bool monthByName;               // JAN, March: a month name rather than digits
  // Each is 2 January 1965: the help's examples, then those it adds in brackets.
  std::array<const char*, 3> examples;
  std::array<const char*, 2> moreExamples;
};

// The date formats' codes as input fields store them.
namespace format {
inline constexpr int16_t kDateMDY = 1, kDateYMD = 2, kDateYDM = 3, kDateMonthNameDY = 4, kDateDMonthNameY = 5,
                         kDateDMY = 6;
}  // namespace format

// In the popup's order. A new format is a row here and its code.
inline constexpr DateFormat kDateFormats[] = {
    {format::kDateMDY,
     "MM/DD/YYnn   w/or/wo delimiter",
     "MM/DD/YYnn",
     {DatePart::kMonth, DatePart::kDay, DatePart::kYear},
     false,
     {"1/2/65", "01-02-1965", "010265"},
     {}},
    {format::kDateYMD,
     "YYyy/MM/DD   w/or/wo delimiter",
     "YYyy/MM/DD",
     {DatePart::kYear, DatePart::kMonth, DatePart::kDay},
     false,
     {"65/01/02", "1965-1-2", "650102"},
     {}},
    {format::kDateYDM,
     "YYyy/DD/MM   w/or/wo delimiter",
     "YYyy/DD/MM",
     {DatePart::kYear, DatePart::kDay, DatePart::kMonth},
     false,
     {"1965/02/01"},
     {}},
    {format::kDateMonthNameDY,
     "MMMmmmmm DD, YYYY",
     "MMMmmmmm DD, YYYY",
     {DatePart::kMonth, DatePart::kDay, DatePart::kYear},
     true,
     {"January 2, 1965"},
     {}},
    {format::kDateDMonthNameY,
     "DD MMMmmmm YYYY",
     "DD MMMmmmm YYYY",
     {DatePart::kDay, DatePart::kMonth, DatePart::kYear},
     true,
     {"2 Jan 1965"},
     {"2nd Jan 1965", "2-Jan-65"}},
    {format::kDateDMY,
     "DD/MM/YYnn   w/or/wo delimiter",
     "DD/MM/YYnn",
     {DatePart::kDay, DatePart::kMonth, DatePart::kYear},
     false,
     {"2/1/65", "02.01.1965", "020165"},
     {}},
};

// The row of `formatCode`, or nullptr for a code no row has.
const DateFormat* findDateFormat(int formatCode);

// YYYYMMDD in `result`, or false when the value is no possible date in the
// format. A date with a two-digit year yy is in 20yy unless that makes it
// later than `runDate` (YYYYMMDD), else in 19yy.
bool parseDate(std::string_view value, int formatCode, int runDate, std::string& result);
// True for a value made only of zeros, blanks and `/`, `-` or `.`, at least
// one zero (0/0/00): the empty date that mail clients write for an unset one.
bool isZeroDate(std::string_view value);
// The local date now as YYYYMMDD: the run reads it once.
int currentDate();

}  // namespace ac
