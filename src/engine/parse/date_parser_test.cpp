// The date parser on a date-time: an ISO date with the time after it, as
// workbooks and databases write one, is read by its date.
#include "engine/parse/date_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace ac {
namespace {

constexpr int kRunDate = 20261231;

struct DateTimeCase {
  const char* value;
  const char* date;  // "" when there is none
};

const DateTimeCase kDateTimes[] = {
    {"1985-03-07 14:30", "19850307"},
    {"1985-03-07 00:00", "19850307"},
    {"1985-3-7 9:05", "19850307"},
    {"1985-03-07 23:59:59", "19850307"},
    {"1985-03-07 14:30:00.125", "19850307"},
    {"1985-03-07T14:30", "19850307"},
    {" 1985-03-07  14:30 ", "19850307"},
    {"1900-02-29 12:00", ""},  // the day a sheet's 1900 system counts and the calendar has not
    {"1985-02-30 14:30", ""},
    // Not a time: the format's own reading, which finds no date in it.
    {"1985-03-07 24:00", ""},
    {"1985-03-07 14:60", ""},
    {"1985-03-07 14:30:60", ""},
    {"1985-03-07 14:3", ""},
    {"1985-03-07 14", ""},
    {"1985-03-07 14:30 PM", ""},
    {"1985-03-07T 14:30", ""},
    {"85-03-07 14:30", ""},
};

TEST(DateParser, IsoDateWithATime) {
  for (const int f : {format::kDateMDY, format::kDateYMD, format::kDateMonthNameDY, format::kDateDMonthNameY,
                      format::kDateDMY}) {
    for (const DateTimeCase& c : kDateTimes) {
      std::string date = "junk";
      const bool found = parseDate(c.value, f, kRunDate, date);
      EXPECT_EQ(found, *c.date != '\0') << "'" << c.value << "' format " << f;
      EXPECT_EQ(date, c.date) << "'" << c.value << "' format " << f;
    }
  }
}

TEST(DateParser, YearDayMonthReadsNoTime) {
  std::string date;
  EXPECT_FALSE(parseDate("1985-03-07 14:30", format::kDateYDM, kRunDate, date));
  EXPECT_TRUE(parseDate("1985-03-07", format::kDateYDM, kRunDate, date));
  EXPECT_EQ(date, "19850703");
}

}  // namespace
}  // namespace ac
