#include "engine/fields/column_proposal.h"

#include <algorithm>
#include <string>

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

}  // namespace

bool isNonDataLine(std::string_view line, uint8_t comment, const ReportJunk& junk) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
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

}  // namespace ac
