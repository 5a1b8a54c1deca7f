// A line's values as its file's kind gives them: split at the separators
// (delimited) or cut at the marked columns (columnar). Every reader of a
// line's values goes through here, so the two kinds are told apart once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/charset.h"
#include "engine/core/conversion_setup.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/splitter.h"

namespace ac {

// What a line is read by: the setup's kind and the characters or columns it
// needs. The columns are the setup's own, so it must outlive them unchanged.
struct LineRules {
  LineValues values;
  uint8_t separator;
  uint8_t surround;
  Charset charset;
  const ColumnList* columns;

  bool cuts() const { return values == LineValues::kCut; }
};

// The rules of `setup`'s lines in `charset`; a setup no flow has filled
// (FileKind::kNone) is read as `none` says.
inline LineRules lineRules(const ConversionSetup& setup, Charset charset, LineValues none) {
  return {lineValuesOf(setup.fileKind, none), setup.separatorChar, setup.surroundChar, charset,
          &setup.columnList};
}

// `line`'s values as views into it (valid while it is unchanged; it is the
// splitter's scratch). False, with no values, for a delimited line that breaks
// the splitter's rules: its log text is appended to `log` (none kept when
// null), the line shown as `asWritten` when that is given; see
// splitDelimitedViews. A cut always gives its values. `cut`, when given,
// receives the values that lost text to the 100-character cut.
inline bool valuesOfLine(std::string& line, const LineRules& rules, ValueViews& out, int32_t lineNumber,
                         std::string* log = nullptr, CutValues* cut = nullptr,
                         std::string_view asWritten = {}) {
  if (rules.cuts()) {
    cutColumnarViews(line, out, *rules.columns, rules.charset, cut);
    return true;
  }
  return splitDelimitedViews(line, log, out, lineNumber, rules.separator, rules.surround, rules.charset, cut,
                             asWritten) == Outcome::kDone;
}

// The same with the values copied out, a refused line's log text written to
// `log` when it is given.
bool valuesOfLine(std::string& line, const LineRules& rules, ValueList& out, int32_t lineNumber,
                  FILE* log = nullptr);

}  // namespace ac
