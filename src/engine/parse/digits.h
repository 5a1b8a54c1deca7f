// Digit tests shared by the city/state/ZIP, telephone and date parsers.
#pragma once

#include <string>
#include <string_view>

namespace ac {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// True when `s` is only digits, at least `least` and at most `most` of them.
bool digits(std::string_view s, size_t least, size_t most);
// Every character that is not a digit 0-9 becomes a blank, so digit groups become words.
void toDigitsOnly(std::string& text);
// `text` with toDigitsOnly done.
std::string digitsOnly(std::string_view text);

}  // namespace ac
