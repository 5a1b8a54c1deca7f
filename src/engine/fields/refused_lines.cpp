#include "engine/fields/refused_lines.h"

#include <string_view>

#include "engine/fields/splitter.h"

namespace ac {

namespace {

// A refusal's log message without its line number and what follows it:
// "Unmatched delimiters in line: %li ..." names "Unmatched delimiters".
std::string_view refusalName(std::string_view messageFormat) {
  std::string_view name = messageFormat.substr(0, messageFormat.find('%'));
  for (std::string_view tail : {std::string_view(": "), std::string_view(" in line")})
    if (name.ends_with(tail)) name.remove_suffix(tail.size());
  return name;
}

}  // namespace

int32_t countRefusedLines(LineIndex& lines) {
  LineEntryCursor entries(lines);
  int32_t count = 0;
  for (int32_t n = 1; n <= lines.lineCount; ++n) {
    const LineEntry* e = entries.get(n);
    if (!e) break;
    count += e->skip == kRefusedLine || e->skip == kLongLine;
  }
  return count;
}

std::string refusalReason(LineIndex& lines, int32_t n, uint8_t separator, uint8_t surround) {
  LineEntry* e = LineIndexGet(lines, n);
  if (!e) return {};
  if (e->skip == kLongLine) return std::string(refusalName(kLongLineFound));
  // Split as the pass split it, so the reason is the one its log entry gives.
  std::string asWritten;
  ReadLineAsWritten(lines, *e, asWritten);
  std::string line = asWritten.substr(0, e->length);
  std::string log;
  ValueViews values;
  if (splitDelimitedViews(line, &log, values, n, separator, surround, Charset::kPc, nullptr, asWritten) ==
      Outcome::kDone)
    return {};
  for (const char* message : {kUnmatchedDelimiters, kNonBlankFound})
    if (std::string_view name = refusalName(message); log.starts_with(name)) return std::string(name);
  return {};
}

}  // namespace ac
