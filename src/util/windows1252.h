// Windows-1252, the set Windows programs save Western text in: one byte a
// character, ASCII below 0x80, Latin-1 letters from 0xA0 and a few more
// (€, Œ, Š, curly quotes) in 0x80..0x9F.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ac {

// The Unicode character of a byte; the five bytes the set leaves unused as
// U+FFFD.
char32_t windows1252ToUnicode(uint8_t code);
// In place: a to z, à to þ (less ÷), ÿ, œ, š and ž to their capitals, as
// upperLatinUtf8 does for the same letters in UTF-8.
void upperWindows1252(char* s, size_t n);

}  // namespace ac
