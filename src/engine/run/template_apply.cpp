#include "engine/run/template_apply.h"

#include "engine/fields/delimited_pass.h"
#include "engine/store/store.h"

namespace ac {

void applyTemplateEntry(const TemplateEntry& e, ConversionSetup& setup) {
  setup.separatorChar = e.separatorChar;
  setup.headerRecord = e.headerRecord;
  setup.surroundChar = e.surroundChar;
  setup.commentChar = e.commentChar;
}

namespace {

// A form's one-character item: a blank means none.
uint8_t blankIsNone(uint8_t c) { return c == ' ' ? 0 : c; }

Result delimitedForm(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e, FILE* log) {
  if (e.separatorChar == 0) return {Outcome::kInputUnusable, kSeparatorRequired};
  if (!headerRecordValid(e.headerRecord, lines.lineCount))
    return {Outcome::kInputUnusable, kHeaderRecordInvalid};
  setup.fileKind = FileKind::kDelimited;
  setup.separatorChar = e.separatorChar;
  setup.surroundChar = blankIsNone(e.surroundChar);
  setup.commentChar = blankIsNone(e.commentChar);
  setup.headerRecord = e.headerRecord;
  // A header line that does not split is logged and passed over; the screens
  // only say so.
  if (e.headerRecord != 0)
    checkHeaderLine(lines, log, e.headerRecord, setup.separatorChar, setup.surroundChar);
  return {};
}

Result columnarSetup(const LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e) {
  setup.fileKind = FileKind::kColumnar;
  setup.headerRecord = e.headerRecord;
  setup.separatorChar = ' ';
  setup.surroundChar = ' ';
  setup.commentChar = e.commentChar;
  setup.columnarCommentChar = e.commentChar;
  if (!headerRecordValid(e.headerRecord, lines.lineCount))
    return {Outcome::kInputUnusable, kHeaderRecordInvalid};
  setup.inputFieldCount = static_cast<uint16_t>(setup.columnList.count());
  return {};
}

}  // namespace

Result prepareTemplateForm(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e, FILE* log) {
  if (entryKindRow(e).values == LineValues::kSplit) return delimitedForm(lines, setup, e, log);
  return columnarSetup(lines, setup, e);
}

Result prepareTemplateSetup(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e, FILE* log,
                            Progress& progress, Cancellation& cancel) {
  Result r = prepareTemplateForm(lines, setup, e, log);
  // Only split lines have the delimited pass; the form has set the kind by now.
  if (!r.ok() || lineValuesOf(setup.fileKind, LineValues::kCut) != LineValues::kSplit) return r;
  uint16_t fieldCount = 0;
  return delimitedPass(lines, log, setup.separatorChar, setup.surroundChar, setup.commentChar, fieldCount,
                       progress, cancel, setup.headerRecord);
}

}  // namespace ac
