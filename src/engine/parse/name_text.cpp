/*
 * Respaces a name around its periods and commas, either into a new string or in place.
 */
#include "engine/parse/name_text.h"

namespace ac {

std::string spaceAfterPunctuation(std::string_view text) {
  auto wantsBlank = [&](size_t i) {
    return (text[i] == '.' || text[i] == ',') && i + 1 < text.size() && text[i + 1] != ' ';
  };
  size_t blanks = 0;
  for (size_t i = 0; i < text.size(); ++i) blanks += wantsBlank(i);
  // Filled with blanks already, so the second loop adds one by skipping a byte.
  std::string out(text.size() + blanks, ' ');
  for (size_t i = 0, o = 0; i < text.size(); ++i, ++o) {
    out[o] = text[i];
    if (wantsBlank(i)) ++o;
  }
  return out;
}

void dropCommasAndPeriods(std::string& text) {
  text.resize(dropCommasAndPeriods(text.data(), text.size(), text.data()));
}

}  // namespace ac
