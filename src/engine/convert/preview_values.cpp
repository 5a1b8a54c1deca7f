#include "engine/convert/preview_values.h"

#include <string_view>

#include "engine/convert/import_record.h"
#include "engine/fields/line_values.h"
#include "engine/fields/refused_lines.h"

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
  values.destroy();
  LineEntry* e = LineIndexGet(lines, lineNumber);
  if (lineNumber > lines.lineCount || !takesLine(setup, lineNumber, e)) return false;
  // A setup no flow has filled is split, as the conversion reads it.
  const LineRules rules = lineRules(setup, lines.charset, LineValues::kSplit);
  std::string line;
  if (rules.cuts()) {
    ReadLineText(lines, *e, &line);
    if (isColumnarComment(line, setup.commentChar) || (junk && junk->isJunk(line))) return false;
  } else {
    // Lines that do not split were marked skip by the delimited pass and logged there.
    ReadRecordText(lines, lineNumber, line);
  }
  valuesOfLine(line, rules, values, lineNumber);
  return true;
}

std::string refusedLineReason(LineIndex& lines, const ConversionSetup& setup, int32_t lineNumber) {
  const LineEntry* e = LineIndexGet(lines, lineNumber);
  // A long line is refused in either kind of file.
  if (e && e->skip == kLongLine) return refusalReason(lines, lineNumber, 0, 0);
  if (!e || e->skip != kRefusedLine) return {};
  return refusalReason(lines, lineNumber, setup.separatorChar, setup.surroundChar);
}

bool isJunkLine(LineIndex& lines, const ConversionSetup& setup, const ReportJunk& junk, int32_t lineNumber) {
  // Only a columnar report has junk; a setup no flow has filled has none.
  if (lineValuesOf(setup.fileKind, LineValues::kSplit) != LineValues::kCut) return false;
  LineEntry* e = LineIndexGet(lines, lineNumber);
  if (lineNumber > lines.lineCount || !takesLine(setup, lineNumber, e)) return false;
  std::string line;
  ReadLineText(lines, *e, &line);
  return !isColumnarComment(line, setup.commentChar) && junk.isJunk(line);
}

}  // namespace ac
