// Code page 437 and Unicode: every one of the 256 codes has a glyph,
// the control range included (TAB shows as the small circle).
#pragma once

#include <cstdint>
#include <string>

namespace ac {

char32_t cp437ToUnicode(uint8_t code);
void appendUtf8(std::string& out, char32_t ch);
std::string cp437ToUtf8(uint8_t code);
std::string cp437ToUtf8(const std::string& text);
// The code page 437 code of a Unicode character, or -1 when it has none.
// Code 0 maps to the blank.
int unicodeToCp437(char32_t ch);

}  // namespace ac
