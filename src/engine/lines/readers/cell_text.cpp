#include "engine/lines/readers/cell_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "util/cp437.h"
#include "util/utf8.h"

namespace ac {

namespace {

// A number's first 15 significant digits, as the sheet keeps them: the
// value is 0.digits x 10^point.
struct Decimal {
  bool negative = false;
  std::string digits;  // neither leading nor trailing zeros; empty for zero
  int point = 0;       // digits before the decimal point; 0 or less below 0.1
};

Decimal decimalOf(double value) {
  Decimal d;
  if (value == 0 || !std::isfinite(value)) return d;
  d.negative = value < 0;
  // to_chars, not printf: the screens set the locale, which may move the point.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  // d.ddddddddddddddde[+-]x...
  const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = s.find('e');
  d.digits.push_back(s[0]);
  d.digits.append(s.substr(2, e - 2));
  int exponent = 0;
  const char* first = s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0);
  std::from_chars(first, s.data() + s.size(), exponent);
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The digits of the whole number nearest to `d` (a half away from zero); empty
// for zero.
std::string integerDigits(const Decimal& d) {
  if (d.digits.empty() || d.point < 0) return {};
  if (d.point == 0) return d.digits[0] >= '5' ? "1" : "";
  const size_t point = static_cast<size_t>(d.point);
  std::string s = d.digits.substr(0, point);
  s.resize(point, '0');
  if (point < d.digits.size() && d.digits[point] >= '5') {
    size_t i = s.size();
    while (i > 0 && s[i - 1] == '9') s[--i] = '0';
    if (i == 0) s.insert(s.begin(), '1');
    else ++s[i - 1];
  }
  return s;
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// `elapsed`: hours counted past 24, as `[h]` shows them.
std::string dateText(double serial, DateSystem system, bool timeOnly, bool elapsed) {
  // A negative serial or one past 9999-12-31 is no date the sheet can show.
  if (!std::isfinite(serial) || serial < 0 || serial >= 3e6) return generalNumberText(serial);
  // Whole seconds first, so that 14:30 kept as 0.60416666... is not 14:29.
  const int64_t seconds = std::llround(serial * 86400.0);
  const int64_t days = seconds / 86400;
  const int64_t hours = seconds % 86400 / 3600;
  const int minutes = static_cast<int>(seconds % 3600 / 60);
  char buf[48];
  if (timeOnly) {
    std::snprintf(buf, sizeof buf, "%02lld:%02d", static_cast<long long>(elapsed ? days * 24 + hours : hours),
                  minutes);
    return buf;
  }
  int64_t y = 1900;
  int m = 2, d = 29;  // serial 60 in the 1900 system
  if (system == DateSystem::k1904) {
    civilFromDays(daysFromCivil(1904, 1, 1) + days, y, m, d);
  } else if (days == 0) {
    m = 1, d = 0;  // as the sheet shows it; the date parser refuses it
  } else if (days < 60) {
    civilFromDays(daysFromCivil(1899, 12, 31) + days, y, m, d);
  } else if (days > 60) {
    civilFromDays(daysFromCivil(1899, 12, 30) + days, y, m, d);
  }
  if (y > 9999) return generalNumberText(serial);
  int n = std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(y), m, d);
  if (hours != 0 || minutes != 0)
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), " %02lld:%02d", static_cast<long long>(hours),
                  minutes);
  return buf;
}

enum class Compare { kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kEqual, kNotEqual };

struct Condition {
  Compare compare;
  double bound;

  bool holds(double v) const {
    switch (compare) {
      case Compare::kLess: return v < bound;
      case Compare::kLessOrEqual: return v <= bound;
      case Compare::kGreater: return v > bound;
      case Compare::kGreaterOrEqual: return v >= bound;
      case Compare::kEqual: return v == bound;
      case Compare::kNotEqual: return v != bound;
    }
    return false;
  }
  // A section for negative numbers alone writes its own sign, as `(0)` does.
  bool onlyNegative() const {
    return (compare == Compare::kLess && bound <= 0) || (compare == Compare::kLessOrEqual && bound < 0);
  }
};

// Literal text, or one digit place: '0' a digit always, '#' only a digit
// that counts.
struct Piece {
  char place = 0;  // 0 for literal text
  std::string text;
};

struct Section {
  std::optional<Condition> condition;
  std::vector<Piece> pieces;
};

bool isColour(std::string_view name) {
  static constexpr std::string_view kColours[] = {"black",   "blue", "cyan",  "green",
                                                  "magenta", "red",  "white", "yellow"};
  std::string lower;
  for (char c : name) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  for (std::string_view c : kColours)
    if (lower == c) return true;
  if (lower.rfind("color", 0) != 0 || lower.size() == 5) return false;
  for (size_t i = 5; i < lower.size(); ++i)
    if (lower[i] < '0' || lower[i] > '9') return false;
  return true;
}

std::optional<Condition> conditionOf(std::string_view s) {
  static constexpr std::pair<std::string_view, Compare> kOperators[] = {
      {"<=", Compare::kLessOrEqual}, {">=", Compare::kGreaterOrEqual}, {"<>", Compare::kNotEqual},
      {"<", Compare::kLess},         {">", Compare::kGreater},         {"=", Compare::kEqual}};
  for (const auto& [text, compare] : kOperators) {
    if (s.rfind(text, 0) != 0) continue;
    s.remove_prefix(text.size());
    double bound = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), bound);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return Condition{compare, bound};
  }
  return std::nullopt;
}

// The UTF-8 character at `s[i]`, for a `\x` literal.
size_t characterBytes(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - i);
}

// One section of a format made only of digit places and literals, or nullopt
// for any other section (which leaves the whole format General).
std::optional<Section> digitSection(std::string_view s) {
  Section section;
  auto literal = [&section](std::string_view text) {
    if (section.pieces.empty() || section.pieces.back().place != 0) section.pieces.push_back({});
    section.pieces.back().text.append(text);
  };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '0' || c == '#') {
      section.pieces.push_back({c, {}});
      ++i;
    } else if (c == '-' || c == '(' || c == ')' || c == ' ') {
      literal(s.substr(i, 1));
      ++i;
    } else if (c == '\\' && i + 1 < s.size()) {
      const size_t n = characterBytes(s, i + 1);
      literal(s.substr(i + 1, n));
      i += 1 + n;
    } else if (c == '"') {
      const size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      literal(s.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '[') {
      const size_t end = s.find(']', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      const std::string_view inside = s.substr(i + 1, end - i - 1);
      if (auto condition = conditionOf(inside)) {
        if (section.condition) return std::nullopt;
        section.condition = condition;
      } else if (!isColour(inside)) {
        return std::nullopt;
      }
      i = end + 1;
    } else {
      return std::nullopt;
    }
  }
  return section;
}

// The format's sections split at `;` outside quotes, escapes and brackets.
std::vector<std::string_view> sectionsOf(std::string_view code) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '"' || c == '[') {
      const size_t end = code.find(c == '"' ? '"' : ']', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == ';') {
      out.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(code.substr(start));
  return out;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsNoCase(std::string_view s, size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (lowerAscii(s[i + k]) != word[k]) return false;
  return true;
}

struct DateCodes {
  bool date = false;  // a year, month or day code
  bool time = false;  // an hour, minute or second code
  bool elapsed = false;
};

// The date and time codes outside quotes, escapes and brackets (but `[h]`,
// `[mm]`, `[ss]`, the elapsed times), AM/PM markers aside.
DateCodes dateCodesOf(std::string_view code) {
  struct Code {
    char letter;
    size_t length;  // 0 for an elapsed time in brackets
  };
  std::vector<Code> codes;
  DateCodes out;
  for (size_t i = 0; i < code.size();) {
    const char c = lowerAscii(code[i]);
    if (c == '\\' || c == '_' || c == '*') {
      i += 2;
    } else if (c == '"' || c == '[') {
      const size_t end = code.find(c == '"' ? '"' : ']', i + 1);
      if (end == std::string_view::npos) break;
      if (c == '[' && end > i + 1) {
        const char l = lowerAscii(code[i + 1]);
        bool same = l == 'h' || l == 'm' || l == 's';
        for (size_t k = i + 1; same && k < end; ++k) same = lowerAscii(code[k]) == l;
        if (same) {
          codes.push_back({l, 0});
          out.elapsed = true;
        }
      }
      i = end + 1;
    } else if (startsNoCase(code, i, "am/pm")) {
      i += 5;
    } else if (startsNoCase(code, i, "a/p")) {
      i += 3;
    } else if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's') {
      size_t n = 1;
      while (i + n < code.size() && lowerAscii(code[i + n]) == c) ++n;
      codes.push_back({c, n});
      i += n;
    } else {
      ++i;
    }
  }
  for (size_t k = 0; k < codes.size(); ++k) {
    const char l = codes[k].letter;
    if (l == 'm') {
      // m or mm after an hour or before a second is minutes; mmm on is a month name.
      const bool minutes = codes[k].length == 0 ||
                           (codes[k].length <= 2 && ((k > 0 && codes[k - 1].letter == 'h') ||
                                                     (k + 1 < codes.size() && codes[k + 1].letter == 's')));
      (minutes ? out.time : out.date) = true;
    } else {
      (l == 'h' || l == 's' ? out.time : out.date) = true;
    }
  }
  return out;
}

// The codes of the built-in formats that are not General here.
std::string_view builtInCode(int numFmtId) {
  switch (numFmtId) {
    case 1: return "0";
    case 14: return "mm-dd-yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    default: return {};
  }
}

}  // namespace

struct NumberFormat::Compiled {
  enum class Kind { kDigits, kDate, kTime };
  Kind kind = Kind::kDigits;
  bool elapsed = false;
  std::vector<Section> sections;  // kDigits: up to three, the text section left out

  // The section that shows `v`, and whether it is written with its sign;
  // nullptr when none does (the value is then written General).
  const Section* pick(double v, bool& sign) const {
    sign = v < 0;
    const bool conditional = sections[0].condition || (sections.size() > 1 && sections[1].condition);
    if (conditional) {
      for (const Section& s : sections) {
        if (!s.condition) return &s;
        if (s.condition->holds(v)) {
          sign = sign && !s.condition->onlyNegative();
          return &s;
        }
      }
      return nullptr;
    }
    if (sections.size() == 1 || (v > 0) || (v == 0 && sections.size() == 2)) return &sections[0];
    sign = false;
    return v < 0 ? &sections[1] : &sections[2];
  }
};

NumberFormat NumberFormat::compile(int numFmtId, std::string_view formatCode) {
  const std::string_view code = formatCode.empty() ? builtInCode(numFmtId) : formatCode;
  NumberFormat f;
  if (code.empty()) return f;
  auto c = std::make_shared<Compiled>();
  const DateCodes dates = dateCodesOf(code);
  if (dates.date || dates.time) {
    c->kind = dates.date ? Compiled::Kind::kDate : Compiled::Kind::kTime;
    c->elapsed = dates.elapsed;
    f.compiled_ = std::move(c);
    return f;
  }
  const std::vector<std::string_view> sections = sectionsOf(code);
  for (size_t i = 0; i < sections.size() && i < 3; ++i) {
    std::optional<Section> s = digitSection(sections[i]);
    if (!s) return f;
    c->sections.push_back(std::move(*s));
  }
  f.compiled_ = std::move(c);
  return f;
}

bool NumberFormat::isDate() const { return compiled_ && compiled_->kind != Compiled::Kind::kDigits; }

void NumberFormat::appendText(double value, DateSystem system, std::string& out) const {
  if (!compiled_ || !std::isfinite(value)) {
    out += generalNumberText(value);
    return;
  }
  const Compiled& c = *compiled_;
  if (c.kind != Compiled::Kind::kDigits) {
    out += dateText(value, system, c.kind == Compiled::Kind::kTime, c.elapsed);
    return;
  }
  bool sign = false;
  const Section* s = c.pick(value, sign);
  if (!s) {
    out += generalNumberText(value);
    return;
  }
  const std::string digits = integerDigits(decimalOf(value));
  // Digits go into the places from the right; the leftmost place takes any
  // digits left over, so 6175550100 in ###-#### is 617555-0100.
  size_t places = 0;
  for (const Piece& p : s->pieces) places += p.place != 0;
  std::vector<std::string> filled(places);
  size_t next = digits.size();
  for (size_t k = places; k-- > 0;) {
    if (next > 0) filled[k] = digits[--next];
  }
  if (places > 0 && next > 0) filled[0].insert(0, digits.substr(0, next));
  if (sign) out += '-';
  size_t k = 0;
  for (const Piece& p : s->pieces) {
    if (p.place == 0) {
      out += p.text;
    } else {
      out += filled[k].empty() && p.place == '0' ? "0" : filled[k];
      ++k;
    }
  }
}

std::string generalNumberText(double value) {
  if (!std::isfinite(value)) return {};
  const Decimal d = decimalOf(value);
  if (d.digits.empty()) return "0";
  std::string s = d.negative ? "-" : "";
  const int size = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    s += "0.";
    s.append(static_cast<size_t>(-d.point), '0');
    s += d.digits;
  } else if (d.point >= size) {
    s += d.digits;
    s.append(static_cast<size_t>(d.point - size), '0');
  } else {
    s.append(d.digits, 0, static_cast<size_t>(d.point));
    s += '.';
    s.append(d.digits, static_cast<size_t>(d.point));
  }
  return s;
}

std::string serialDateText(double serial, DateSystem system, bool timeOnly) {
  return dateText(serial, system, timeOnly, false);
}

namespace {

// The UTF-16 unit of `_xHHHH_` at `s[i]`, or -1 when none starts there.
int escapeAt(std::string_view s, size_t i) {
  if (s.size() - i < 7 || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  int unit = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const char c = s[k];
    const int h = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : -1;
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

}  // namespace

std::string decodeCellEscapes(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const int unit = escapeAt(text, i);
    if (unit < 0) {
      out += text[i++];
      continue;
    }
    i += 7;
    char32_t c = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = i < text.size() ? escapeAt(text, i) : -1;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        i += 7;
      } else {
        c = kReplacementChar;
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      c = kReplacementChar;
    }
    // A NUL shows as nothing, and would end the line's text where it is read.
    if (c != 0) appendUtf8(out, c);
  }
  return out;
}

}  // namespace ac
