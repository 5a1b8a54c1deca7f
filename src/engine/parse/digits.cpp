#include "engine/parse/digits.h"

#include <algorithm>

namespace ac {

bool digits(std::string_view s, size_t least, size_t most) {
  return s.size() >= least && s.size() <= most && std::all_of(s.begin(), s.end(), isDigit);
}

void toDigitsOnly(std::string& text) {
  for (char& c : text)
    if (!isDigit(c)) c = ' ';
}

std::string digitsOnly(std::string_view text) {
  std::string out(text);
  toDigitsOnly(out);
  return out;
}

}  // namespace ac
