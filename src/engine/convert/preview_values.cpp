/*
 * Reads one record out of the line index and turns its fields into target values with the
 * conversion's own helpers. lineValues fills the ValueList that targetValues then spreads over the
 * targets, while isJunkLine applies the same line tests to tell report junk from other refused
 * lines.
 */
#include "engine/convert/preview_values.h"

#include <string_view>

#include "engine/convert/import_record.h"
#include "engine/fields/columnar_cut.h"

namespace ac {

std::vector<std::string> targetValues(const ParseContext& context, const ConversionSetup& setup,
                                      const ValueList& values) {
  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  std::vector<std::string> out(targets.size());
  RecordMaker maker(context, setup, targets);
  maker.forEachValue(viewsOf(values), [&](size_t j, std::string_view value) { out[j].assign(value); });
  return out;
}

bool lineValues(LineIndex& lines, const ConversionSetup& setup, int32_t lineNumber, ValueList& values,
                const ReportJunk* junk) {
  // Emptied before the first return, so a refused line cannot leave an earlier line's values with
  // the caller.
  values.destroy();
  LineEntry* e = LineIndexGet(lines, lineNumber);
  // The order of the tests matters: takesLine sees the entry only for a number within the line
  // count.
  if (lineNumber > lines.lineCount || !takesLine(setup, lineNumber, e)) return false;
  std::string line;
  if (setup.fileKind != FileKind::kColumnar) {
    // Lines that do not split were marked skip by the delimited pass and logged there.
    ReadRecordText(lines, lineNumber, line);
    splitDelimitedLine(line, nullptr, values, lineNumber, setup.separatorChar, setup.surroundChar,
                       lines.charset);
    return true;
  }
  ReadLineText(lines, *e, &line);
  if (isColumnarComment(line, setup.commentChar) || (junk && junk->isJunk(line))) return false;
  cutColumnarLine(line, values, setup.columnList, lines.charset);
  return true;
}

bool isJunkLine(LineIndex& lines, const ConversionSetup& setup, const ReportJunk& junk, int32_t lineNumber) {
  if (setup.fileKind != FileKind::kColumnar) return false;
  LineEntry* e = LineIndexGet(lines, lineNumber);
  if (lineNumber > lines.lineCount || !takesLine(setup, lineNumber, e)) return false;
  std::string line;
  ReadLineText(lines, *e, &line);
  // A comment line does not count as junk, just as lineValues tests for a comment first.
  return !isColumnarComment(line, setup.commentChar) && junk.isJunk(line);
}

}  // namespace ac
