#include "engine/fields/layout_guess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

#include "engine/fields/header_match.h"

namespace ac {

namespace {

constexpr std::array<uint8_t, 4> kSeparators = {',', ';', '\t', '|'};
// The record across lines that a spreadsheet writes ends within 20 lines;
// a quote left open longer is a stray one.
constexpr int kMaxRecordLines = 20;
// A header stands within the first records: an export's preamble is a few lines.
constexpr size_t kHeaderLookRecords = 20;

struct SampleRecord {
  std::string text;
  int32_t line;  // its first line's number
};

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

// The sample's records, each with its first line's number: a line with an
// open quote takes the next lines up to the one that closes it, joined by LF.
std::vector<SampleRecord> records(std::string_view sample) {
  const std::vector<std::string_view> lines = physicalLines(sample);
  std::vector<SampleRecord> out;
  for (size_t i = 0; i < lines.size();) {
    std::string record(lines[i]);
    bool open = quoteOpenAfter(lines[i], false);
    size_t next = i + 1;
    while (open && next < lines.size() && next - i < static_cast<size_t>(kMaxRecordLines)) {
      record += '\n';
      record += lines[next];
      open = quoteOpenAfter(lines[next], open);
      ++next;
    }
    if (open) {  // never closed: the line alone
      next = i + 1;
      record = std::string(lines[i]);
    }
    out.push_back({std::move(record), static_cast<int32_t>(i + 1)});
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

// The field count most of `counts` have; on a tie the greater count.
size_t mostCommon(const std::map<size_t, size_t>& counts) {
  size_t best = 0, most = 0;
  for (auto [fields, n] : counts)
    if (n >= most) {
      best = fields;
      most = n;
    }
  return best;
}

// What one separator makes of the sample.
struct Candidate {
  uint8_t surround = 0;
  size_t header = 0;  // into the non-blank records, or npos
  bool kept = false;  // splits 90% of the records from its header on
  size_t cover = 0;   // records of the most common count of two or more fields
};

class Guesser {
 public:
  explicit Guesser(std::string_view sample) : all_(records(sample)) {
    for (const SampleRecord& r : all_)
      if (!blank(r.text)) nonBlank_.push_back(&r);
  }

  LayoutGuess guess() const {
    LayoutGuess g;
    Candidate chosen;
    for (uint8_t c : kSeparators) {
      const Candidate k = candidate(c);
      if (k.kept && k.cover > chosen.cover) {
        g.separator = c;
        chosen = k;
      }
    }
    // When none holds, the comma stays, and the file is read by it.
    if (!g.separator) chosen = candidate(',');
    g.surround = chosen.surround;
    if (chosen.header != std::string_view::npos) g.headerRecord = nonBlank_[chosen.header]->line;
    return g;
  }

 private:
  std::vector<SampleRecord> all_;
  std::vector<const SampleRecord*> nonBlank_;

  Candidate candidate(uint8_t c) const {
    Candidate k;
    for (const SampleRecord* r : nonBlank_)
      for (const std::string& v : values(r->text, c, 0))
        if (!v.empty() && v.front() == '"') k.surround = '"';
    k.header = headerOf(c, k.surround);
    const size_t from = k.header == std::string_view::npos ? 0 : k.header;
    std::map<size_t, size_t> byCount;
    size_t split = 0, counted = 0;
    for (size_t i = from; i < nonBlank_.size(); ++i) {
      const size_t fields = countOutsideQuotes(nonBlank_[i]->text, c) + 1;
      split += fields >= 2;
      ++counted;
      ++byCount[fields];
    }
    k.kept = counted > 0 && 10 * split >= 9 * counted;
    for (auto [fields, n] : byCount)
      if (fields >= 2) k.cover = std::max(k.cover, n);
    return k;
  }

  // The header among the first non-blank records: the first whose values
  // could all be column names and one of them is a name F7 knows. A file
  // whose first records name nothing F7 knows falls back on the numbers: a
  // first record of names over records that hold numbers.
  size_t headerOf(uint8_t c, uint8_t surround) const {
    const size_t look = std::min(nonBlank_.size(), kHeaderLookRecords);
    bool anyKnown = false;
    for (size_t i = 0; i < look; ++i) {
      const std::vector<std::string> vs = values(nonBlank_[i]->text, c, surround);
      const bool known =
          std::any_of(vs.begin(), vs.end(), [](const std::string& v) { return namesATarget(v); });
      anyKnown = anyKnown || known;
      if (known && columnNames(vs) && vs.size() == countAfter(i, c)) return i;
    }
    if (anyKnown || all_.empty()) return std::string_view::npos;
    const std::vector<std::string> first = values(all_.front().text, c, surround);
    const bool namesOnly =
        std::any_of(first.begin(), first.end(), [](const std::string& v) { return !blank(v); }) &&
        std::none_of(first.begin(), first.end(), looksNumeric);
    if (!namesOnly) return std::string_view::npos;
    for (size_t i = 1; i < all_.size(); ++i) {
      const std::vector<std::string> vs = values(all_[i].text, c, surround);
      if (std::any_of(vs.begin(), vs.end(), looksNumeric)) return 0;  // the first record is non-blank
    }
    return std::string_view::npos;
  }

  // Non-empty, all different, none a number or a date.
  static bool columnNames(const std::vector<std::string>& vs) {
    for (size_t i = 0; i < vs.size(); ++i) {
      if (vs[i].empty() || digitsAndPunctuation(vs[i])) return false;
      for (size_t j = 0; j < i; ++j)
        if (vs[j] == vs[i]) return false;
    }
    return true;
  }

  // The most common field count of the non-blank records after record `i`; 0 for none.
  size_t countAfter(size_t i, uint8_t c) const {
    std::map<size_t, size_t> byCount;
    for (size_t k = i + 1; k < nonBlank_.size(); ++k)
      ++byCount[countOutsideQuotes(nonBlank_[k]->text, c) + 1];
    return byCount.empty() ? 0 : mostCommon(byCount);
  }
};

}  // namespace

LayoutGuess guessLayout(std::string_view sample) { return Guesser(sample).guess(); }

// Values such as 555-0100 and (775) 555-0101 count as numbers here, an empty or blank one does
// not.
bool looksNumeric(std::string_view v) {
  return !blank(v) && v.find_first_not_of("0123456789.,-/()+ ") == std::string_view::npos;
}

bool digitsAndPunctuation(std::string_view v) {
  return std::all_of(v.begin(), v.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 128 && (std::isdigit(u) || std::ispunct(u) || c == ' ' || c == '\t');
  });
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

std::string headerRecordText(int32_t headerRecord) {
  return headerRecord > 0 ? "header record " + std::to_string(headerRecord) : "no header record";
}

std::string describeLayoutChar(uint8_t c) {
  if (c == 0) return "none";
  if (c == '\t') return "TAB";
  return std::string("'") + static_cast<char>(c) + "'";
}

}  // namespace ac
