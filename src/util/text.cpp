/*
 * Splits, trims, searches and formats byte strings. The word functions share one scanner,
 * forEachWord, which hands the bounds of each word to a callback; the callback counts, collects or
 * compares, and returns false to stop the scan early. Where an operation has two forms, such as
 * wordAt and wordView, one calls the other, so the two cannot drift apart. Returned views point
 * into the caller's text and hold only while that text stays in place.
 */
#include "util/text.h"

#include <algorithm>
#include <cstdio>

namespace ac {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

struct WordSpan {
  size_t begin;
  size_t end;      // one past the word's last character
  size_t tailEnd;  // one past the separators that follow the word
};

// Leading separators are skipped first, so i stands on the first character of a word at each turn
// of the outer loop and no word is empty. Text that is empty or all separators never reaches
// visit.
template <typename Visit>
void forEachWord(std::string_view s, Visit visit) {
  size_t i = 0;
  while (i < s.size() && isWordBreak(s[i])) ++i;
  while (i < s.size()) {
    WordSpan w{i, i, i};
    while (w.end < s.size() && !isWordBreak(s[w.end])) ++w.end;
    w.tailEnd = w.end;
    while (w.tailEnd < s.size() && isWordBreak(s[w.tailEnd])) ++w.tailEnd;
    if (!visit(w)) return;
    i = w.tailEnd;
  }
}

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

size_t stripLineEnd(std::string& s) {
  s.resize(withoutLineEnd(s).size());
  return s.size();
}

std::string_view withoutLineEnd(std::string_view s) {
  // At most two characters go, in any mix: "a\r\n" gives "a", but "a\n\n\n" keeps one "\n".
  if (!s.empty() && isLineEnd(s.back())) {
    s.remove_suffix(1);
    if (!s.empty() && isLineEnd(s.back())) s.remove_suffix(1);
  }
  return s;
}

size_t trimRight(std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  s.resize(n);
  return n;
}

void trimBlanks(std::string& s) {
  trimRight(s);
  // For an all-blank string trimRight has left nothing, the search gives npos, and min turns that
  // into 0.
  s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
}

std::string trimChar(std::string_view source, char mode, char c) {
  return std::string(trimView(source, mode, c));
}

int wordCount(std::string_view s) {
  int count = 0;
  forEachWord(s, [&](const WordSpan&) {
    ++count;
    return true;
  });
  return count;
}

std::string wordAt(std::string_view s, int n) { return std::string(wordView(s, n)); }

std::string_view wordView(std::string_view s, int n) {
  std::string_view word;
  if (n < 1) return word;
  int k = 0;
  forEachWord(s, [&](const WordSpan& w) {
    if (++k == n) {
      word = s.substr(w.begin, w.end - w.begin);
      return false;
    }
    return true;
  });
  return word;
}

void wordViews(std::string_view s, std::vector<std::string_view>& words) {
  words.clear();
  forEachWord(s, [&](const WordSpan& w) {
    words.push_back(s.substr(w.begin, w.end - w.begin));
    return true;
  });
}

std::string deleteWords(std::string_view source, int firstWord, int n) {
  std::string out(source);
  eraseWords(out, firstWord, n);
  return out;
}

// The dropped words and the blanks behind each are one run of the text, so
// one erase removes them; leading blanks belong to no word and stay.
void eraseWords(std::string& s, int firstWord, int n) {
  if (n < 1) return;
  // Compare in 64 bits so a huge count cannot overflow the last word number.
  long long last = static_cast<long long>(firstWord) + n - 1;
  size_t from = std::string::npos;
  size_t to = 0;
  int k = 0;
  forEachWord(s, [&](const WordSpan& w) {
    // A firstWord below 1 still uses up part of the count: firstWord -1 with n 3 makes last 1, so
    // just word 1 goes.
    if (++k > last) return false;
    if (k >= firstWord) {
      if (from == std::string::npos) from = w.begin;
      to = w.tailEnd;
    }
    return true;
  });
  if (from != std::string::npos) s.erase(from, to - from);
}

std::string joinWords(std::string_view source, int gap, char fill) {
  std::string out;
  out.reserve(source.size());
  size_t copies = gap > 0 ? static_cast<size_t>(gap) : 0;
  bool first = true;
  forEachWord(source, [&](const WordSpan& w) {
    if (!first) out.append(copies, fill);
    first = false;
    out.append(source.substr(w.begin, w.end - w.begin));
    return true;
  });
  return out;
}

int findPhrase(std::string_view text, std::string_view phrase) {
  size_t p0 = 0;
  while (p0 < phrase.size() && phrase[p0] == ' ') ++p0;
  size_t pEnd = phrase.size();
  while (pEnd > p0 && phrase[pEnd - 1] == ' ') --pEnd;
  if (p0 == pEnd) return 0;
  // Name-table searches try many phrases that are nowhere in the text; a
  // substring search of the first word turns those away cheaply.
  size_t firstEnd = phrase.find(' ', p0);
  if (firstEnd == std::string_view::npos || firstEnd > pEnd) firstEnd = pEnd;
  // A match needs these bytes unbroken somewhere in the text, so their absence settles the answer;
  // their presence proves nothing yet, as they may sit inside a longer word.
  if (text.find(phrase.substr(p0, firstEnd - p0)) == std::string_view::npos) return 0;
  int found = 0;
  int wordNumber = 0;
  forEachWord(text, [&](const WordSpan& w) {
    ++wordNumber;
    size_t t = w.begin;
    size_t p = p0;
    while (p < pEnd) {
      if (phrase[p] == ' ') {
        // A run of blanks in the phrase matches a run of any length in the text, but a NUL between
        // two words of the text does not match.
        if (t >= text.size() || text[t] != ' ') break;
        while (p < pEnd && phrase[p] == ' ') ++p;
        while (t < text.size() && text[t] == ' ') ++t;
      } else {
        if (t >= text.size() || text[t] != phrase[p]) break;
        ++p;
        ++t;
      }
    }
    // The match must also end where a word ends, or "VAN" would be found in "VANDER".
    if (p == pEnd && (t >= text.size() || isWordBreak(text[t]))) {
      found = wordNumber;
      return false;
    }
    return true;
  });
  return found;
}

std::string centreText(std::string_view source, int size) {
  if (size < 1) return std::string();
  size_t field = static_cast<size_t>(size - 1);
  std::string out(field, ' ');
  // A source too long for the field is cut to it rather than overrunning.
  std::string_view text = source.substr(0, std::min(source.size(), field));
  // Size 11 and four characters: the field is 10, the offset (10 - 4) / 2 + 1 = 4, which leaves
  // two blanks behind. A text that fills the field needs offset 0, since the formula would give 1
  // and push it past the end.
  size_t offset = text.size() == field ? 0 : (field - text.size()) / 2 + 1;
  out.replace(offset, text.size(), text);
  return out;
}

int rightAlign(std::string_view source, std::string& destination, int width) {
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  if (source.size() > w) {
    // The end of the source is kept: "12345" at width 3 becomes "345".
    destination.assign(source.substr(source.size() - w));
    return 0;
  }
  std::string out(w - source.size(), ' ');
  out.append(source);
  destination = std::move(out);
  return 1;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperChar(c);
  return out;
}

int compareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 sort after ASCII whether or not plain char is
    // signed.
    auto x = static_cast<unsigned char>(upperChar(a[i]));
    auto y = static_cast<unsigned char>(upperChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string escapeControls(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      // Room for the backslash, the x, two digits and the closing NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string groupedCount(unsigned long long n) {
  std::string digits = std::to_string(n);
  // Works from the right so that positions still to be visited do not shift: 1234567 becomes
  // 1234,567 and then 1,234,567.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string countText(unsigned long long n, const char* one, const char* many) {
  // Nothing is put between number and noun, so both nouns must bring their own leading blank; 0
  // takes the plural.
  return groupedCount(n) + (n == 1 ? one : many);
}

}  // namespace ac
