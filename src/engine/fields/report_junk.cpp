/*
 * Tells the lines of a printed report that hold no record from the rest. Page titles are learned
 * first, from the lines up to the header record, as keys without blanks and digits; a queried line
 * is then reduced the same way and looked up. Rule lines are known by their shape alone and need
 * no learned keys.
 */
#include "engine/fields/report_junk.h"

#include <algorithm>

namespace ac {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// What is left of a line without its blanks and digits.
std::string pageHeaderKey(std::string_view line) {
  std::string key;
  for (char c : line)
    if (!isBlank(c) && !(c >= '0' && c <= '9')) key.push_back(c);
  return key;
}

}  // namespace

bool isRuleLine(std::string_view line) {
  int marks = 0;
  for (char c : line) {
    if (isBlank(c)) continue;
    if (std::string_view("-=_*+|").find(c) == std::string_view::npos) return false;
    ++marks;
  }
  // Blanks between marks don't count, so "- - " has two marks and is no rule line.
  return marks >= 3;
}

ReportJunk ReportJunk::ofFile(LineIndex& lines, int32_t headerRecord) {
  ReportJunk junk;
  // A header record of 0 leaves the loop unentered and the list empty.
  for (int32_t n = 1; n <= headerRecord && n <= lines.lineCount; ++n) {
    LineEntry* e = LineIndexGet(lines, n);
    if (!e) continue;
    std::string text;
    ReadLineText(lines, *e, &text);
    junk.addPageHeader(text);
  }
  return junk;
}

void ReportJunk::addPageHeader(std::string_view line) {
  std::string key = pageHeaderKey(line);
  // A line of only digits and blanks would pass over every number-only line.
  if (key.empty() || std::find(pageHeaders_.begin(), pageHeaders_.end(), key) != pageHeaders_.end()) return;
  pageHeaders_.push_back(std::move(key));
}

bool ReportJunk::isJunk(std::string_view line) const {
  if (isRuleLine(line)) return true;
  if (pageHeaders_.empty()) return false;
  const std::string key = pageHeaderKey(line);
  return !key.empty() && std::find(pageHeaders_.begin(), pageHeaders_.end(), key) != pageHeaders_.end();
}

}  // namespace ac
