/*
 * Maps Windows-1252 bytes to Unicode through a table for the irregular range, and upper-cases them
 * in place by fixed code distances.
 */
#include "util/windows1252.h"

namespace ac {

namespace {

// Indexed by byte minus 0x80, so the order matters: entry 0 is the euro sign, byte 0x80.
constexpr char32_t kHigh[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

char32_t windows1252ToUnicode(uint8_t code) {
  if (code >= 0x80 && code < 0xA0) return kHigh[code - 0x80];
  return code;
}

void upperWindows1252(char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto& c = reinterpret_cast<unsigned char&>(s[i]);
    // 0xF7 is the division sign; subtracting 0x20 would make it a multiplication sign.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
      c = static_cast<unsigned char>(c - 0x20);
    } else if (c == 0x9A || c == 0x9C || c == 0x9E) {  // š œ ž: 0x10 above Š Œ Ž
      c = static_cast<unsigned char>(c - 0x10);
    } else if (c == 0xFF) {
      c = 0x9F;  // Ÿ
    }
  }
}

}  // namespace ac
