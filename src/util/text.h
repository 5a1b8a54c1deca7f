// Word-level operations on byte strings, shared by the line readers and the
// parsers. A blank is code 32 only; comparisons are exact bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ac {

// Words are runs of characters other than these. NUL ends a word as a blank
// does, so values cut from C-style buffers split the same way.
inline bool isWordBreak(char c) { return c == ' ' || c == '\0'; }

// Cuts one trailing CR or LF, then one more CR or LF before it. Returns the new length.
size_t stripLineEnd(std::string& s);
// stripLineEnd as a view: the line as the file holds it without its line end.
std::string_view withoutLineEnd(std::string_view s);
// Cuts trailing blanks. Returns the new length.
size_t trimRight(std::string& s);
// Cuts leading and trailing blanks in place.
void trimBlanks(std::string& s);
// Removes runs of `c`: mode 'L'/'l' at the start, 'T'/'t' at the end, 'B'/'b'
// at both ends; any other mode copies unchanged.
std::string trimChar(std::string_view source, char mode, char c);
// trimChar as a view into `source`, for callers that need no copy. Inline:
// the parsers call it once or more per value, with a constant mode.
inline std::string_view trimView(std::string_view source, char mode, char c) {
  const bool left = mode == 'L' || mode == 'l' || mode == 'B' || mode == 'b';
  const bool right = mode == 'T' || mode == 't' || mode == 'B' || mode == 'b';
  size_t begin = 0;
  size_t end = source.size();
  if (left)
    while (begin < end && source[begin] == c) ++begin;
  if (right)
    while (end > begin && source[end - 1] == c) --end;
  return source.substr(begin, end - begin);
}
// Every period and comma of `in[0, size)` goes: one that ends a word (a blank
// or the end follows) with nothing in its place, any other as a blank. Written
// to `out`, which may be `in`; returns the length written.
inline size_t dropCommasAndPeriods(const char* in, size_t size, char* out) {
  size_t n = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = in[i];
    if (c != ',' && c != '.') out[n++] = c;
    else if (i + 1 < size && in[i + 1] != ' ') out[n++] = ' ';
  }
  return n;
}

// `n` as messages write counts: 1,234,567.
std::string groupedCount(unsigned long long n);
// groupedCount with its noun: "1 row", "1,234 rows".
std::string countText(unsigned long long n, const char* one, const char* many);

int wordCount(std::string_view s);
// Word n (1-based), or empty when there is none.
std::string wordAt(std::string_view s, int n);
// wordAt as a view into `s`.
std::string_view wordView(std::string_view s, int n);
// Every word of `s`, in order, as views into it: for a caller that looks at
// many words of one text, found in one pass instead of one per word.
void wordViews(std::string_view s, std::vector<std::string_view>& words);
// `source` without words firstWord .. firstWord + n - 1; a kept word keeps the
// blanks behind it, a dropped word drops them; leading blanks stay.
std::string deleteWords(std::string_view source, int firstWord, int n);
// deleteWords in place.
void eraseWords(std::string& s, int firstWord, int n);
// The words separated by exactly `gap` copies of `fill`.
std::string joinWords(std::string_view source, int gap, char fill);
// Number of the word of `text` at which the words of `phrase` begin, or 0.
int findPhrase(std::string_view text, std::string_view phrase);

// A field of size - 1 characters with the text placed as the help and
// format boxes expect (one place right of exact centre).
std::string centreText(std::string_view source, int size);
// `width` characters, right-aligned; returns 1 when blanks were added or the
// lengths were equal, 0 when characters were cut.
int rightAlign(std::string_view source, std::string& destination, int width);

// Control bytes shown as \x01 and the like: a name must not move the
// terminal's cursor or end a listing's line.
std::string escapeControls(std::string_view text);

// Upper case of A to Z only (file names, parameters, template names).
std::string upperAscii(std::string_view s);
// Compare ignoring the case of A to Z only; <0, 0, >0.
int compareNoCase(std::string_view a, std::string_view b);

}  // namespace ac
