/*
 * Fills a list with one line's values, cut at columns or split at separators, and tells whether
 * the line was accepted.
 */
#include "engine/fields/line_values.h"

namespace ac {

bool valuesOfLine(std::string& line, const LineRules& rules, ValueList& out, int32_t lineNumber, FILE* log) {
  if (rules.cuts()) {
    cutColumnarLine(line, out, *rules.columns, rules.charset);
    return true;
  }
  return splitDelimitedLine(line, log, out, lineNumber, rules.separator, rules.surround, rules.charset) == Outcome::kDone;
}

}  // namespace ac
