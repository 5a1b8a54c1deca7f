#include "engine/fields/column_proposal.h"

#include <algorithm>
#include <string>

#include "engine/fields/header_match.h"
#include "engine/fields/layout_guess.h"

namespace ac {

namespace {

// Calls `take`(text) for each data line after the header record, long
// lines passed over, until it returns false.
template <class Take>
void forDataLines(LineIndex& lines, int32_t headerRecord, uint8_t comment, const ReportJunk& junk,
                  Take take) {
  std::string text;
  for (int32_t n = std::max(headerRecord, 0) + 1; n <= lines.lineCount; ++n) {
    LineEntry* e = LineIndexGet(lines, n);
    if (!e) return;
    if (e->skip == kLongLine) continue;  // its columns are not the file's
    ReadLineText(lines, *e, &text);
    if (!isNonDataLine(text, comment, junk) && !take(n, text)) return;
  }
}

// True when `column` holds the end of a value its left column begins: on
// every line where it holds text, that text comes one blank after the text
// of the left column (from `leftFirst` on), as the words of one value do. A
// value that reaches a position blank on nearly every other line would
// otherwise be split off into a column of its own.
bool continuesLeft(const std::vector<std::vector<bool>>& texts, int16_t leftFirst, const ColumnDef& column) {
  bool held = false;
  for (const std::vector<bool>& line : texts) {
    const size_t first = static_cast<size_t>(column.first - 1);
    const size_t end = std::min(line.size(), static_cast<size_t>(column.last));
    size_t at = first;
    while (at < end && !line[at]) ++at;
    if (at >= end) continue;  // nothing in the column on this line
    held = true;
    if (at < static_cast<size_t>(leftFirst) + 1 || line[at - 1] || !line[at - 2]) return false;
  }
  return held;
}

// Characters outside ASCII stand as '?': they are neither digits nor part of
// a name F7 knows.
std::string asciiOf(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

std::string_view trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// One line as the header guess sees it.
struct HeaderLine {
  int32_t number = 0;
  bool wordsAtStarts = false;  // words start at more than half of the column starts
  bool noNumber = true;        // no column text only digits and punctuation
  bool known = false;          // a column text or a word names a target
  bool numeric = false;        // a column text looks like a number
};

HeaderLine headerLine(int32_t number, const std::u32string& chars, const std::vector<ColumnDef>& columns) {
  HeaderLine h;
  h.number = number;
  auto blankAt = [&](size_t i) { return i >= chars.size() || chars[i] == U' ' || chars[i] == U'\t'; };
  size_t hits = 0;
  for (const ColumnDef& c : columns) {
    const size_t at = static_cast<size_t>(c.first - 1);
    hits += !blankAt(at) && (at == 0 || blankAt(at - 1));
    const size_t end = std::min(chars.size(), static_cast<size_t>(c.last));
    const std::string text =
        at < end ? asciiOf(std::u32string_view(chars).substr(at, end - at)) : std::string();
    const std::string_view value = trimmed(text);
    if (value.empty()) continue;
    h.noNumber = h.noNumber && !digitsAndPunctuation(value);
    h.numeric = h.numeric || looksNumeric(value);
    h.known = h.known || namesATarget(value);
  }
  h.wordsAtStarts = 2 * hits > columns.size();
  const std::string line = asciiOf(chars);
  for (size_t i = 0; i < line.size() && !h.known;) {
    const size_t end = std::min(line.find_first_of(" \t", i), line.size());
    if (end > i) h.known = namesATarget(std::string_view(line).substr(i, end - i));
    i = end + 1;
  }
  return h;
}

}  // namespace

bool isNonDataLine(std::string_view line, uint8_t comment, const ReportJunk& junk) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
  // The blank test above has already returned for an empty line, so line[0] exists.
  if (comment != 0 && static_cast<uint8_t>(line[0]) == comment) return true;
  return junk.isJunk(line);
}

int32_t firstDataLine(LineIndex& lines, int32_t headerRecord, uint8_t comment, const ReportJunk& junk) {
  int32_t found = 0;
  forDataLines(lines, headerRecord, comment, junk, [&](int32_t n, const std::string&) {
    found = n;
    return false;
  });
  return found;
}

ColumnProposal proposeColumns(LineIndex& lines, int32_t headerRecord, uint8_t comment,
                              const ReportJunk& junk) {
  ColumnProposal proposal;
  std::vector<int32_t> filled;           // by position - 1: lines with a non-blank character there
  std::vector<std::vector<bool>> texts;  // by line used, position - 1: non-blank
  size_t longest = 0;
  forDataLines(lines, headerRecord, comment, junk, [&](int32_t, const std::string& text) {
    const std::u32string chars = lineChars(text, lines.charset);
    if (chars.size() > filled.size()) filled.resize(chars.size(), 0);
    longest = std::max(longest, chars.size());
    std::vector<bool>& used = texts.emplace_back(chars.size(), false);
    for (size_t i = 0; i < chars.size(); ++i)
      if (chars[i] != U' ' && chars[i] != U'\t') {
        ++filled[i];
        used[i] = true;
      }
    return ++proposal.linesUsed < kProposalLines;
  });
  if (proposal.linesUsed == 0) return proposal;
  // Blank on at least 95% of the lines: filled on at most 5%.
  auto blank = [&](size_t i) { return filled[i] * 20 <= proposal.linesUsed; };
  std::vector<int16_t> starts;
  for (size_t i = 0; i < longest; ++i)
    if (!blank(i) && (i == 0 || blank(i - 1))) starts.push_back(static_cast<int16_t>(i + 1));
  for (size_t k = 0; k < starts.size(); ++k) {
    ColumnDef c;
    c.first = starts[k];
    c.last = k + 1 < starts.size() ? static_cast<int16_t>(starts[k + 1] - 1) : static_cast<int16_t>(longest);
    if (!proposal.columns.empty() && continuesLeft(texts, proposal.columns.back().first, c))
      proposal.columns.back().last = c.last;
    else proposal.columns.push_back(c);
  }
  return proposal;
}

int32_t guessColumnarHeader(LineIndex& lines, uint8_t comment) {
  const ColumnProposal proposal = proposeColumns(lines, 0, comment, ReportJunk::ofFile(lines, 0));
  if (proposal.columns.empty()) return 0;
  std::vector<HeaderLine> first;
  std::string text;
  for (int32_t n = 1; n <= lines.lineCount && first.size() < static_cast<size_t>(kHeaderGuessLines); ++n) {
    LineEntry* e = LineIndexGet(lines, n);
    if (!e) break;
    if (e->skip == kLongLine) continue;
    ReadLineText(lines, *e, &text);
    if (trimmed(text).empty()) continue;
    first.push_back(headerLine(n, lineChars(text, lines.charset), proposal.columns));
  }
  const bool anyKnown = std::any_of(first.begin(), first.end(), [](const HeaderLine& h) { return h.known; });
  for (size_t i = 0; i < first.size(); ++i) {
    const HeaderLine& h = first[i];
    if (!h.wordsAtStarts || !h.noNumber) continue;
    if (anyKnown ? h.known
                 : std::any_of(first.begin() + static_cast<long>(i) + 1, first.end(),
                               [](const HeaderLine& below) { return below.numeric; }))
      return h.number;
    if (!anyKnown) break;  // names over numbers: only the first such line
  }
  return 0;
}

}  // namespace ac
