// UTF-8 at the level the file text needs: one character at a time (a byte
// that starts no valid sequence counts as one character of its own), counts
// and cuts by characters, and the upper case of the Latin letters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ac {

// What an invalid byte shows as.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

// The length of the valid sequence at `s[i]` (1 to 4), or 0 when the byte
// there starts none: a stray continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF, or a sequence cut short by the end.
size_t utf8SequenceAt(std::string_view s, size_t i, char32_t* codePoint = nullptr);
// The bytes of the character at `s[i]`: the sequence, or 1 for an invalid byte.
inline size_t utf8Step(std::string_view s, size_t i) {
  size_t n = utf8SequenceAt(s, i);
  return n == 0 ? 1 : n;
}

size_t utf8Length(std::string_view s);
// Bytes of the first `chars` characters (all of `s` when it has fewer).
size_t utf8Bytes(std::string_view s, size_t chars);
// The longest start of `s` of at most `maxBytes` bytes that ends between characters.
std::string_view utf8CutBytes(std::string_view s, size_t maxBytes);
// The characters, an invalid byte as kReplacementChar.
std::u32string utf8Decode(std::string_view s);

// In place: a to z and the Latin letters à to þ (less ÷), ÿ, œ, š and ž to
// their capitals. Every pair keeps its length, so positions in the text stay.
void upperLatinUtf8(char* s, size_t n);
inline void upperLatinUtf8(std::string& s) { upperLatinUtf8(s.data(), s.size()); }

}  // namespace ac
