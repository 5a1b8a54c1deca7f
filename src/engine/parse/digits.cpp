/*
 * Overwrites non-digits byte for byte, so digits keep their positions.
 */
#include "engine/parse/digits.h"

namespace ac {

void toDigitsOnly(std::string& text) {
  for (char& c : text)
    if (!isDigit(c)) c = ' ';
}

std::string digitsOnly(std::string_view text) {
  // Blanking this copy leaves the caller's text unchanged.
  std::string out(text);
  toDigitsOnly(out);
  return out;
}

}  // namespace ac
