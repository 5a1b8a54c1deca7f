/*
 * Checks ISO 8601 text character by character and rebuilds it in the form a cell shows, giving
 * nullopt when a check fails. A date keeps its first ten characters, while a duration is gathered
 * unit by unit; both leave their time to one HH:MM formatter.
 */
#include "engine/lines/readers/iso_date_text.h"

#include <cstdio>

namespace ac {

namespace {

bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

std::string hhmm(int h, int m) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", h % 24, m);
  return buf;
}

}  // namespace

std::optional<std::string> isoDateTimeText(std::string_view iso) {
  int y, mo, d;
  // The size test stands before iso[4] and iso[7], so neither reads past the end of a short text.
  if (!digits(iso, 0, 4, y) || iso.size() < 10 || iso[4] != '-' || !digits(iso, 5, 2, mo) || iso[7] != '-' ||
      !digits(iso, 8, 2, d) || mo < 1 || mo > 12 || d < 1 || d > 31)
    return std::nullopt;
  std::string out(iso.substr(0, 10));
  if (iso.size() == 10) return out;
  int h, mi;
  if (iso[10] != 'T' || !digits(iso, 11, 2, h) || iso.size() < 16 || iso[13] != ':' || !digits(iso, 14, 2, mi) ||
      h > 23 || mi > 59)
    return std::nullopt;
  if (h != 0 || mi != 0) out += " " + hhmm(h, mi);
  return out;
}

std::optional<std::string> isoDurationTimeText(std::string_view iso) {
  if (iso.substr(0, 2) != "PT") return std::nullopt;
  long long h = 0, m = 0;
  long long n = 0;
  bool any = false;
  for (size_t i = 2; i < iso.size(); ++i) {
    const char c = iso[i];
    if (c >= '0' && c <= '9') {
      // Tested before the multiplication, so n stays at or below 10,000,000,009 and cannot
      // overflow.
      if (n > 1'000'000'000) return std::nullopt;
      n = n * 10 + (c - '0');
      any = true;
    } else if (c == 'H' && any) {
      h = n, n = 0, any = false;
    } else if (c == 'M' && any) {
      m = n, n = 0, any = false;
    } else if (c == 'S' || c == '.') {
      // Seconds are not shown: HH:MM.
      return hhmm(static_cast<int>((h + m / 60) % 24), static_cast<int>(m % 60));
    } else {
      return std::nullopt;
    }
  }
  // Digits with no unit after them, as in "PT14", are no duration.
  if (any) return std::nullopt;
  // Minutes past 59 carry into the hours before the day wraps: "PT26H90M" gives 26 + 1 = 27 hours,
  // so "03:30".
  return hhmm(static_cast<int>((h + m / 60) % 24), static_cast<int>(m % 60));
}

}  // namespace ac
