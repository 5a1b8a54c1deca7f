/*
 * Splits place, telephone and date values by reducing them to blank-separated words and choosing
 * words by position, count and length. Places and telephone numbers go through two steps: one
 * function takes all the elements out of a value, and a part function hands over one of them, so
 * one split can serve several targets. Dates go straight to a single string of year, month and
 * day. Nothing is kept between calls, and a false return means that the element came out empty or
 * the date did not fit its format.
 */
#include "engine/place_parser.h"

#include <algorithm>

#include "engine/name_parser.h"
#include "engine/parsers.h"
#include "util/text.h"

namespace ac {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Works in place and keeps the length, so 555-1234 becomes two words of three and four digits.
void toDigitsOnly(std::string& text) {
  for (char& c : text)
    if (!isDigit(c)) c = ' ';
}

// The area code that word `w` of the digit groups gives: itself when it has
// three digits, its last three when it has more, none when fewer.
std::string_view areaFromWord(std::string_view groups, int w) {
  std::string_view g = wordView(groups, w);
  if (g.size() < 3) return {};
  return g.substr(g.size() - 3);
}

// Characters `first` (1-based) to `last` of `s`; `last` 0 means to the end.
std::string chars(const std::string& s, size_t first, size_t last = 0) {
  // substr throws when it starts beyond the end, so a string too short to reach `first` gives an
  // empty result here.
  if (s.size() < first) return {};
  size_t n = last == 0 ? std::string::npos : last - first + 1;
  return s.substr(first - 1, n);
}

// Only the first three letters count, so Sept and September both become 9. The number gets no
// leading zero, which parseDate adds, and `month` stays as it was when nothing matches.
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

}  // namespace

std::string digitsOnly(std::string_view text) {
  std::string out(text);
  toDigitsOnly(out);
  return out;
}

CityStateZip cityStateZipElements(std::string_view value, int formatCode) {
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  std::string copy = spaceAfterPunctuation(value);
  std::string zip;
  const int words = wordCount(copy);
  std::string_view last = wordView(copy, words);
  // One digit anywhere makes the last word the ZIP code. It is copied out before eraseWords
  // changes the string that `last` points into, and before commas become blanks.
  if (std::any_of(last.begin(), last.end(), isDigit)) {
    zip.assign(last);
    eraseWords(copy, words, 1);
  }
  commasToBlanks(copy, true);
  trimBlanks(copy);
  const int n = wordCount(copy);

  CityStateZip e;
  // SPRINGFIELD, IL 62701 in format 1 gives all three elements. Format 2 drops the ZIP word,
  // format 3 takes all the other words as the state, and other codes leave every element empty.
  if (formatCode == 1 || formatCode == 2) {
    // A single word is the city, and the state stays empty.
    if (n > 1) {
      e.state = wordView(copy, n);
      eraseWords(copy, n, 1);
    }
    e.city = std::move(copy);
    if (formatCode == 1) e.zip = std::move(zip);
  } else if (formatCode == 3) {
    e.state = std::move(copy);
    e.zip = std::move(zip);
  }
  // The city keeps the blanks between its words; only its ends are stripped.
  trimBlanks(e.city);
  return e;
}

bool cityStateZipPart(const CityStateZip& elements, int part, std::string& result) {
  switch (part) {
    case 1: result = elements.city; break;
    case 2: result = elements.state; break;
    case 3: result = elements.zip; break;
    default: result.clear(); break;
  }
  return !result.empty();
}

bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result) {
  return cityStateZipPart(cityStateZipElements(value, formatCode), part, result);
}

PhoneNumber phoneElements(std::string_view value) {
  const std::string groups = digitsOnly(value);
  const int n = wordCount(groups);
  PhoneNumber e;
  // A view into `groups`, copied to the result only after the loop.
  std::string_view area;
  std::string& number = e.number;
  for (int i = 1; i <= n && area.empty() && number.empty(); ++i) {
    const std::string_view g = wordView(groups, i);
    // Three digits count as an area code only when they are the whole value's digits.
    if (n == 1 && g.size() == 3) {
      area = g;
      break;
    }
    const size_t len = g.size();
    if (len == 4) {
      const std::string_view before = wordView(groups, i - 1);
      if (before.size() == 3) {
        number.assign(before).append(g);
        // In 1800 555 1234 the four digits join the 555 before them, and the area code is the last
        // three of 1800.
        area = areaFromWord(groups, i - 2);
      }
    } else if (len == 7) {
      number.assign(g);
      area = areaFromWord(groups, i - 1);
    } else if (len >= 10) {
      // Only the last ten digits count, so 18005551234 gives 800 and 5551234.
      const std::string_view ten = g.substr(len - 10);
      area = ten.substr(0, 3);
      number.assign(ten.substr(3));
    }
  }
  e.area.assign(area);
  return e;
}

bool phonePart(const PhoneNumber& elements, int part, std::string& result) {
  switch (part) {
    case 1: result = elements.area; break;
    case 2: result = elements.number; break;
    default: result.clear(); break;
  }
  return !result.empty();
}

bool parsePhone(std::string_view value, int part, int /*formatCode*/, std::string& result) {
  return phonePart(phoneElements(value), part, result);
}

bool parseDate(std::string_view value, int formatCode, std::string& result) {
  // Emptied before `value` is copied, so `value` must not point into `result`.
  result.clear();
  std::string w(value);
  commasToBlanks(w, true);
  // Formats 4 and 5 spell the month, so their letters have to stay.
  if (formatCode >= 1 && formatCode <= 3) toDigitsOnly(w);
  trimBlanks(w);
  const int n = wordCount(w);

  std::string y, m, d;
  switch (formatCode) {
    case 1:
      if (n == 1) {
        if (w.size() < 6) return false;
        m = chars(w, 1, 2);
        d = chars(w, 3, 4);
        y = chars(w, 5);
      } else if (n == 3) {
        m = wordAt(w, 1);
        d = wordAt(w, 2);
        y = wordAt(w, 3);
      } else {
        return false;
      }
      break;
    case 2:
    case 3: {
      // The references let one branch read both orders: year, month, day in format 2 and year,
      // day, month in format 3.
      std::string& second = formatCode == 2 ? m : d;
      std::string& third = formatCode == 2 ? d : m;
      if (n == 1) {
        if (w.size() < 6) return false;
        // Six digits such as 990102 get their century first, so that the fixed positions below
        // hold: 19990102.
        if (w.size() < 8) w = "19" + w;
        y = chars(w, 1, 4);
        second = chars(w, 5, 6);
        third = chars(w, 7);
      } else if (n == 3) {
        y = wordAt(w, 1);
        second = wordAt(w, 2);
        third = wordAt(w, 3);
      } else {
        return false;
      }
      break;
    }
    case 4:
      m = wordAt(w, 1);
      d = wordAt(w, 2);
      y = wordAt(w, 3);
      if (!lookUpMonth(m)) return false;
      break;
    case 5:
      d = wordAt(w, 1);
      m = wordAt(w, 2);
      y = wordAt(w, 3);
      if (!lookUpMonth(m)) return false;
      break;
    default:
      return false;
  }
  // March 5, 1999 in format 4 arrives here as 1999, 3 and 5 and leaves as 19990305.
  result.assign(y.size() < 4 ? "19" : "").append(y);
  result.append(m.size() < 2 ? "0" : "").append(m);
  result.append(d.size() < 2 ? "0" : "").append(d);
  return true;
}

}  // namespace ac
