/*
 * Guesses how a delimited file is laid out by counting characters in a sample of its text. The
 * sample is cut into lines, lines with an open quote are joined into records, and the non-blank
 * records vote on the separator. That separator then splits the records to find the surround
 * character, and both are used to decide on a header, so the three steps must run in this order.
 * Two further functions compare separators on a single line and name a character for display.
 */
#include "engine/fields/layout_guess.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace ac {

namespace {

// The order matters: on equal cover the earlier candidate wins.
constexpr std::array<uint8_t, 4> kSeparators = {',', ';', '\t', '|'};
// The record across lines that a spreadsheet writes ends within 20 lines;
// a quote left open longer is a stray one.
constexpr int kMaxRecordLines = 20;

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// Whether a double quote is open at the end of `text`, given its state before.
bool quoteOpenAfter(std::string_view text, bool open) {
  // A doubled quote flips the state twice and leaves it unchanged, so it needs no case of its own.
  for (char c : text)
    if (c == '"') open = !open;
  return open;
}

std::vector<std::string_view> physicalLines(std::string_view sample) {
  std::vector<std::string_view> lines;
  while (!sample.empty()) {
    // Without a final LF the rest of the sample is the last line; a final LF does not add an empty
    // one.
    size_t end = sample.find('\n');
    std::string_view line = sample.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    sample.remove_prefix(end + 1);
  }
  return lines;
}

// The sample's records: a line with an open quote takes the next lines up to
// the one that closes it, joined by LF.
std::vector<std::string> records(std::string_view sample) {
  const std::vector<std::string_view> lines = physicalLines(sample);
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size();) {
    std::string record(lines[i]);
    bool open = quoteOpenAfter(lines[i], false);
    size_t next = i + 1;
    // The limit counts the first line too, so a record has at most 20 lines.
    while (open && next < lines.size() && next - i < static_cast<size_t>(kMaxRecordLines)) {
      record += '\n';
      record += lines[next];
      open = quoteOpenAfter(lines[next], open);
      ++next;
    }
    if (open) {  // never closed: the line alone
      // Only this line is used up; the ones tried after it are read again as records of their own.
      next = i + 1;
      record = std::string(lines[i]);
    }
    out.push_back(std::move(record));
    i = next;
  }
  return out;
}

size_t countOutsideQuotes(std::string_view text, uint8_t c) {
  size_t n = 0;
  bool open = false;
  for (char ch : text) {
    if (ch == '"') open = !open;
    else if (!open && static_cast<uint8_t>(ch) == c) ++n;
  }
  return n;
}

// A record's values: split at `separator` outside quotes, blanks around them
// removed, a surrounded value without its surround characters.
std::vector<std::string> values(std::string_view record, uint8_t separator, uint8_t surround) {
  std::vector<std::string> out(1);
  bool open = false;
  for (char ch : record) {
    // The quote flips the state but stays in the value, so that the surround can be recognized
    // below.
    if (ch == '"') open = !open;
    if (!open && static_cast<uint8_t>(ch) == separator) out.emplace_back();
    else out.back().push_back(ch);
  }
  for (std::string& v : out) {
    const size_t first = v.find_first_not_of(' '), last = v.find_last_not_of(' ');
    v = first == std::string::npos ? std::string() : v.substr(first, last - first + 1);
    if (surround && v.size() >= 2 && v.front() == '"' && v.back() == '"') {
      std::string inner;
      // Of a doubled quote one is kept: "a""b" becomes a"b.
      for (size_t i = 1; i + 1 < v.size(); ++i) {
        inner.push_back(v[i]);
        if (v[i] == '"' && v[i + 1] == '"') ++i;
      }
      v = inner;
    }
  }
  return out;
}

// Values such as 555-0100 and (775) 555-0101 count as numbers here, an empty or blank one does
// not.
bool looksNumeric(std::string_view v) {
  return !blank(v) && v.find_first_not_of("0123456789.,-/()+ ") == std::string_view::npos;
}

uint8_t guessSeparator(const std::vector<const std::string*>& lines) {
  uint8_t best = 0;
  size_t bestCover = 0;
  for (uint8_t c : kSeparators) {
    std::map<size_t, size_t> byCount;
    size_t split = 0;
    for (const std::string* r : lines) {
      const size_t fields = countOutsideQuotes(*r, c) + 1;
      split += fields >= 2;
      ++byCount[fields];
    }
    // Whole-number form of the 90% rule: of 10 records, 8 split give 80 < 90 and fail, 9 give 90
    // and pass.
    if (lines.empty() || 10 * split < 9 * lines.size()) continue;
    size_t cover = 0;
    // The largest group of records with the same field count: counts of 2, 2 and 3 give a cover of
    // 2.
    for (auto [fields, n] : byCount)
      if (fields >= 2) cover = std::max(cover, n);
    if (cover > bestCover) {
      best = c;
      bestCover = cover;
    }
  }
  return best;
}

}  // namespace

LayoutGuess guessLayout(std::string_view sample) {
  const std::vector<std::string> all = records(sample);
  std::vector<const std::string*> nonBlank;
  for (const std::string& r : all)
    if (!blank(r)) nonBlank.push_back(&r);

  LayoutGuess guess;
  guess.separator = guessSeparator(nonBlank);
  // The comma only stands in for the splits below; the guess itself still reports 0.
  const uint8_t separator = guess.separator ? guess.separator : ',';

  for (const std::string* r : nonBlank) {
    // Split with no surround, so the quotes are still on the values to be seen.
    for (const std::string& v : values(*r, separator, 0))
      if (!v.empty() && v.front() == '"') guess.surround = '"';
  }

  // Takes the very first record, blank or not. A blank one has no name in it, so no header is
  // reported.
  if (!all.empty()) {
    const std::vector<std::string> first = values(all.front(), separator, guess.surround);
    const bool namesOnly =
        std::any_of(first.begin(), first.end(), [](const std::string& v) { return !blank(v); }) &&
        std::none_of(first.begin(), first.end(), looksNumeric);
    bool numbersBelow = false;
    for (size_t i = 1; i < all.size() && !numbersBelow; ++i) {
      const std::vector<std::string> vs = values(all[i], separator, guess.surround);
      numbersBelow = std::any_of(vs.begin(), vs.end(), looksNumeric);
    }
    guess.headerRecord = namesOnly && numbersBelow ? 1 : 0;
  }
  return guess;
}

uint8_t likelierSeparator(std::string_view line, uint8_t chosen) {
  const size_t own = countOutsideQuotes(line, chosen);
  uint8_t best = 0;
  // Starting from the chosen separator's own count means another must occur strictly more often to
  // replace it.
  size_t most = own;
  for (uint8_t c : {uint8_t{';'}, uint8_t{'\t'}, uint8_t{'|'}, uint8_t{','}}) {
    if (c == chosen) continue;
    const size_t n = countOutsideQuotes(line, c);
    if (n > most) {
      best = c;
      most = n;
    }
  }
  return best;
}

std::string describeLayoutChar(uint8_t c) {
  if (c == 0) return "none";
  if (c == '\t') return "TAB";
  return std::string("'") + static_cast<char>(c) + "'";
}

}  // namespace ac
