/*
 * Brings the value and the table entries to one normal form and compares them whole: M.R. becomes
 * M R, which is not MR.
 */
#include "engine/parse/salutation_value.h"

#include <string>

#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

std::string words(std::string_view text, Charset charset) {
  std::string t = upperAscii(text);
  commasToBlanks(t, true);
  if (charset != Charset::kPc) upperLetters(t.data(), t.size(), charset);
  return joinWords(t, 1, ' ');
}

}  // namespace

bool isSalutationValue(std::string_view value, const NameTable& salutations, Charset charset) {
  const std::string v = words(value, charset);
  // Without this, a blank value would equal an entry that has no words.
  if (v.empty()) return false;
  for (const std::string& entry : salutations)
    if (words(entry, charset) == v) return true;
  return false;
}

}  // namespace ac
