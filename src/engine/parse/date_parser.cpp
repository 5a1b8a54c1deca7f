#include "engine/parse/date_parser.h"

#include <algorithm>
#include <ctime>

#include "engine/parse/digits.h"
#include "engine/parse/name_text.h"
#include "util/text.h"

namespace ac {

namespace {

// Characters `first` (1-based) to `last` of `s`; `last` 0 means to the end.
std::string_view chars(std::string_view s, size_t first, size_t last = 0) {
  if (s.size() < first) return {};
  size_t n = last == 0 ? std::string_view::npos : last - first + 1;
  return s.substr(first - 1, n);
}

bool lookUpMonth(std::string& month) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::string upper = upperAscii(month);
  if (upper.size() < 3) return false;
  for (int i = 0; i < 12; ++i) {
    if (upper.compare(0, 3, kMonths[i]) == 0) {
      month = std::to_string(i + 1);
      return true;
    }
  }
  return false;
}

// 7th, 1st, 22ND: the day number alone.
void dropOrdinal(std::string& day) {
  static constexpr const char* kSuffixes[] = {"ST", "ND", "RD", "TH"};
  if (day.size() < 3 || !isDigit(day[day.size() - 3])) return;
  const std::string suffix = upperAscii(std::string_view(day).substr(day.size() - 2));
  for (const char* s : kSuffixes) {
    if (suffix == s) {
      day.resize(day.size() - 2);
      return;
    }
  }
}

// HH:MM, with :SS and a fraction of a second or without: the time a
// spreadsheet or a database writes after an ISO date.
bool timeOfDay(std::string_view t) {
  const size_t colon = t.find(':');
  if (colon == std::string_view::npos || !digits(t.substr(0, colon), 1, 2) ||
      !digits(t.substr(colon + 1, 2), 2, 2))
    return false;
  const int hour = colon == 1 ? t[0] - '0' : (t[0] - '0') * 10 + t[1] - '0';
  if (hour > 23 || t[colon + 1] > '5') return false;
  t.remove_prefix(colon + 3);
  if (t.empty()) return true;
  if (t[0] != ':' || !digits(t.substr(1, 2), 2, 2) || t[1] > '5') return false;
  t.remove_prefix(3);
  return t.empty() || (t[0] == '.' && digits(t.substr(1), 1, 9));
}

// The whole value is four digits, a hyphen, one or two digits, a hyphen, one
// or two digits (1985-03-07), blanks around it allowed, and a time after it
// or not (1985-03-07 14:30, 1985-03-07T14:30:00): the time is not kept.
bool isoDate(std::string_view value, std::string_view& y, std::string_view& m, std::string_view& d) {
  if (value.find('-') == std::string_view::npos) return false;
  std::string_view v = trimView(value, 'B', ' ');
  const size_t end = v.find_first_of(" T");
  if (end != std::string_view::npos) {
    const std::string_view time = v[end] == 'T' ? v.substr(end + 1) : trimView(v.substr(end), 'L', ' ');
    if (!timeOfDay(time)) return false;
    v = v.substr(0, end);
  }
  const size_t first = v.find('-');
  const size_t second = first == std::string_view::npos ? first : v.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view year = v.substr(0, first);
  const std::string_view month = v.substr(first + 1, second - first - 1);
  const std::string_view day = v.substr(second + 1);
  if (!digits(year, 4, 4) || !digits(month, 1, 2) || !digits(day, 1, 2)) return false;
  y = year;
  m = month;
  d = day;
  return true;
}

int daysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// YYYYMMDD from the parts as found, or false when they make no possible date:
// a month outside 1-12, a day beyond its month's, a month or day of more than
// two digits, a year of other than two or four, or anything not a digit.
bool writeDate(std::string_view y, std::string_view m, std::string_view d, int runDate, std::string& result) {
  if (!(digits(y, 2, 2) || digits(y, 4, 4)) || !digits(m, 1, 2) || !digits(d, 1, 2)) return false;
  auto number = [](std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
  };
  int year = number(y);
  const int month = number(m);
  const int day = number(d);
  // A two-digit year gives the latest date that is not after the run's.
  if (y.size() == 2) year += (2000 + year) * 10000 + month * 100 + day <= runDate ? 2000 : 1900;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year)) return false;
  char date[8];
  for (int i = 3; i >= 0; --i, year /= 10) date[i] = static_cast<char>('0' + year % 10);
  date[4] = static_cast<char>('0' + month / 10);
  date[5] = static_cast<char>('0' + month % 10);
  date[6] = static_cast<char>('0' + day / 10);
  date[7] = static_cast<char>('0' + day % 10);
  result.assign(date, sizeof date);
  return true;
}

}  // namespace

bool isZeroDate(std::string_view value) {
  bool zero = false;
  for (const char c : value) {
    if (c == '0') zero = true;
    else if (c != ' ' && c != '/' && c != '-' && c != '.') return false;
  }
  return zero;
}

int currentDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 19000101;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

const DateFormat* findDateFormat(int formatCode) {
  for (const DateFormat& f : kDateFormats)
    if (f.code == formatCode) return &f;
  return nullptr;
}

namespace {

// 7-Mar-85 and 07/MAR/1985, as spreadsheets write dates.
bool monthByName(std::string_view value, const DateFormat& format, int runDate, std::string& result) {
  std::string w(value);
  commasToBlanks(w, true);
  std::replace_if(
      w.begin(), w.end(), [](char c) { return c == '-' || c == '/'; }, ' ');
  trimBlanks(w);
  std::string y, m, d;
  for (int i = 0; i < 3; ++i) {
    const DatePart p = format.order[static_cast<size_t>(i)];
    (p == DatePart::kYear ? y : p == DatePart::kMonth ? m : d) = wordAt(w, i + 1);
  }
  if (!lookUpMonth(m)) return false;
  dropOrdinal(d);
  return writeDate(y, m, d, runDate, result);
}

}  // namespace

bool parseDate(std::string_view value, int formatCode, int runDate, std::string& result) {
  result.clear();
  const DateFormat* format = findDateFormat(formatCode);
  if (!format) return false;
  std::string_view y, m, d;
  auto element = [&](DatePart p) -> std::string_view& {
    return p == DatePart::kYear ? y : p == DatePart::kMonth ? m : d;
  };
  // Year-day-month has a reading of its own for 1985-03-07; in year-month-day
  // the ISO reading is its own, and only a time after the date needs it.
  if (format->code != format::kDateYDM && isoDate(value, y, m, d)) return writeDate(y, m, d, runDate, result);
  if (format->monthByName) return monthByName(value, *format, runDate, result);

  // Everything but the digits separates: one run of them, or three.
  std::string_view runs[3];
  int n = 0;
  DigitRuns digitRuns(value);
  for (std::string_view g; n <= 3 && !(g = digitRuns.next()).empty(); ++n)
    if (n < 3) runs[n] = g;
  if (n == 1) {
    // All digits: two for the month and the day, the year's when it is first
    // two unless there are 8 digits or more; the last element takes the rest.
    const std::string_view w = runs[0];
    if (w.size() < 6) return false;
    const size_t yearDigits = w.size() < 8 ? 2 : 4;
    size_t first = 1;
    for (size_t i = 0; i < 3; ++i) {
      const DatePart p = format->order[i];
      const size_t width = p == DatePart::kYear ? yearDigits : 2;
      element(p) = i == 2 ? chars(w, first) : chars(w, first, first + width - 1);
      first += width;
    }
  } else if (n == 3) {
    for (size_t i = 0; i < 3; ++i) element(format->order[i]) = runs[i];
  } else {
    return false;
  }
  return writeDate(y, m, d, runDate, result);
}

}  // namespace ac
