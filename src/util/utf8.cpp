/*
 * utf8SequenceAt decides what is valid, and the counting, cutting and decoding functions advance
 * by its answer, or by one byte where it finds no sequence, so they finish on any input.
 * upperLatinUtf8 works apart from it, on byte pairs in place.
 */
#include "util/utf8.h"

namespace ac {

// `i` must be below s.size(), as the lead byte is read unchecked. On a return of 0, `codePoint` is
// left untouched.
size_t utf8SequenceAt(std::string_view s, size_t i, char32_t* codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    if (codePoint) *codePoint = lead;
    return 1;
  }
  size_t n;
  char32_t cp;
  char32_t least;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char c = byte(i + k);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // E0 80 80 decodes to 0, below the least value of 0x800 for three bytes, and is refused as
  // overlong.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (codePoint) *codePoint = cp;
  return n;
}

size_t utf8Length(std::string_view s) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); i += utf8Step(s, i)) ++chars;
  return chars;
}

size_t utf8Bytes(std::string_view s, size_t chars) {
  size_t i = 0;
  for (; i < s.size() && chars > 0; --chars) i += utf8Step(s, i);
  return i;
}

std::string_view utf8CutBytes(std::string_view s, size_t maxBytes) {
  size_t i = 0;
  while (i < s.size()) {
    size_t next = i + utf8Step(s, i);
    // A character that would cross the limit is left out whole: "é" takes two bytes, so a limit of
    // 1 gives an empty view.
    if (next > maxBytes) break;
    i = next;
  }
  return s.substr(0, i);
}

std::u32string utf8Decode(std::string_view s) {
  std::u32string out;
  // No character takes less than one byte, so the byte count is enough room.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    size_t n = utf8SequenceAt(s, i, &cp);
    out += n == 0 ? kReplacementChar : cp;
    i += n == 0 ? 1 : n;
  }
  return out;
}

void upperLatinUtf8(char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto& c = reinterpret_cast<unsigned char&>(s[i]);
    if (c >= 'a' && c <= 'z') {
      c = static_cast<unsigned char>(c - 'a' + 'A');
      continue;
    }
    if (i + 1 >= n) break;
    auto& next = reinterpret_cast<unsigned char&>(s[i + 1]);
    // Without a continuation byte there is no pair, and the next byte is then examined in its own
    // right.
    if ((next & 0xC0) != 0x80) continue;
    if (c == 0xC3) {
      // U+00E0..U+00FE less U+00F7, and U+00FF (ÿ) whose capital Ÿ is U+0178.
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
        // é is C3 A9 and É is C3 89, so only the second byte changes.
        next = static_cast<unsigned char>(next - 0x20);
      } else if (next == 0xBF) {
        c = 0xC5;
        next = 0xB8;
      }
      ++i;
    } else if (c == 0xC5) {
      // œ U+0153, š U+0161, ž U+017E: each one above its capital.
      if (next == 0x93 || next == 0xA1 || next == 0xBE) next = static_cast<unsigned char>(next - 1);
      ++i;
    }
  }
}

}  // namespace ac
