/*
 * Turns a saved template into a conversion setup over a scanned file, and refuses a header record
 * that file cannot supply. prepareTemplateForm takes the split or the columnar route by the
 * entry's kind and fills the setup; prepareTemplatePass then reads the delimiters back from that
 * setup and runs the delimited pass for split lines. The line index must be scanned first, because
 * the header checks rest on its line count and on its entries' skip marks.
 */
#include "engine/run/template_apply.h"

#include "engine/fields/delimited_pass.h"
#include "engine/fields/input_fields.h"
#include "engine/store/store.h"

namespace ac {

// Copies the characters as stored: a blank surround character stays a blank here and becomes 0
// only in setDelimitedLayout. The file kind is left alone.
void applyTemplateEntry(const TemplateEntry& e, ConversionSetup& setup) {
  setup.separatorChar = e.separatorChar;
  setup.headerRecord = e.headerRecord;
  setup.surroundChar = e.surroundChar;
  setup.commentChar = e.commentChar;
}

// Works on its own copy, so the caller's template keeps its delimiters; the comment character and
// header record pass through.
TemplateEntry workbookTemplateEntry(TemplateEntry e) {
  e.separatorChar = kWorkbookSeparator;
  e.surroundChar = kWorkbookSurround;
  return e;
}

void setDelimitedLayout(ConversionSetup& setup, uint8_t separator, uint8_t surround, uint8_t comment,
                        int32_t headerRecord) {
  // The separator does not go through this, so a blank separator is kept as a real one.
  auto blankIsNone = [](uint8_t c) -> uint8_t { return c == ' ' ? 0 : c; };
  setup.fileKind = FileKind::kDelimited;
  setup.separatorChar = separator;
  setup.surroundChar = blankIsNone(surround);
  setup.commentChar = blankIsNone(comment);
  setup.headerRecord = headerRecord;
}

void applyColumnarTemplate(const TemplateEntry& e, ConversionSetup& setup) {
  setup.fileKind = FileKind::kColumnar;
  setup.headerRecord = e.headerRecord;
  setup.separatorChar = ' ';
  setup.surroundChar = ' ';
  setup.commentChar = e.commentChar;
  setup.columnarCommentChar = e.commentChar;
}

bool headerRecordIsLong(LineIndex& lines, int32_t headerRecord) {
  // 0 means no header record and is never looked up. A line without an entry also gives false, so
  // headerRecordValid has to be asked first.
  const LineEntry* e = headerRecord > 0 ? LineIndexGet(lines, headerRecord) : nullptr;
  return e && e->skip == kLongLine;
}

std::string longHeaderRecordStatus(int32_t headerRecord) {
  return "Line " + std::to_string(headerRecord) + " is 4096 bytes or more; it cannot be the header record";
}

std::string invalidHeaderRecordStatus(int32_t headerRecord, int32_t lineCount) {
  // With 20 lines, -1 gets the general message and 25 gives "Header record 25 is past the last
  // line (20)".
  if (headerRecord <= lineCount) return kHeaderRecordInvalid;
  return "Header record " + std::to_string(headerRecord) + " is past the last line (" + std::to_string(lineCount) +
         ")";
}

namespace {

// The batch program's reason for a template's header record the file does not reach.
Result invalidHeaderRecord(int32_t headerRecord, int32_t lineCount) {
  if (headerRecord <= lineCount) return {Outcome::kInputUnusable, kHeaderRecordInvalid};
  return {Outcome::kInputUnusable, "the template's header record " + std::to_string(headerRecord) +
                                       " is past the last line (" + std::to_string(lineCount) + ")"};
}

Result longHeaderRecord(int32_t headerRecord) {
  return {Outcome::kInputUnusable,
          "the template's header record " + std::to_string(headerRecord) + " is 4096 bytes or more"};
}

Result delimitedForm(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e) {
  // All refusals come before setDelimitedLayout, so a refused template leaves the setup as it was.
  if (e.separatorChar == 0) return {Outcome::kInputUnusable, kSeparatorRequired};
  if (!headerRecordValid(e.headerRecord, lines.lineCount))
    return invalidHeaderRecord(e.headerRecord, lines.lineCount);
  if (headerRecordIsLong(lines, e.headerRecord)) return longHeaderRecord(e.headerRecord);
  setDelimitedLayout(setup, e.separatorChar, e.surroundChar, e.commentChar, e.headerRecord);
  // A header line that does not split goes on with none, as the screens do
  // after their box; the pass logs it in its place.
  if (e.headerRecord != 0 &&
      !checkHeaderLine(lines, e.headerRecord, setup.separatorChar, setup.surroundChar))
    setup.headerRecord = 0;
  // Takes the setup's number, not the template's: the step above may have replaced it with 0.
  markLinesAboveHeader(lines, setup.headerRecord);
  return {};
}

Result columnarSetup(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e) {
  // Unlike in delimitedForm, the setup is written before the checks, so after a refusal it already
  // holds the template's values.
  applyColumnarTemplate(e, setup);
  if (!headerRecordValid(e.headerRecord, lines.lineCount))
    return invalidHeaderRecord(e.headerRecord, lines.lineCount);
  if (headerRecordIsLong(lines, e.headerRecord)) return longHeaderRecord(e.headerRecord);
  // The count comes from the setup's own column list, which must be filled before this call.
  setup.inputFieldCount = static_cast<uint16_t>(setup.columnList.count());
  markLinesAboveHeader(lines, setup.headerRecord);
  return {};
}

}  // namespace

Result prepareTemplateForm(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e) {
  if (entryKindRow(e).values == LineValues::kSplit) return delimitedForm(lines, setup, e);
  return columnarSetup(lines, setup, e);
}

Result prepareTemplateSetup(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e, FILE* log,
                            Progress& progress, Cancellation& cancel, LogEnds* passLogEnds) {
  Result r = prepareTemplateForm(lines, setup, e);
  return r.ok() ? prepareTemplatePass(lines, setup, log, progress, cancel, passLogEnds) : r;
}

Result prepareTemplatePass(LineIndex& lines, const ConversionSetup& setup, FILE* log, Progress& progress,
                           Cancellation& cancel, LogEnds* passLogEnds) {
  // Only split lines have the delimited pass; the form has set the kind by now.
  if (lineValuesOf(setup.fileKind, LineValues::kCut) != LineValues::kSplit) return {};
  // The setup is const here, so this count stays local and inputFieldCount keeps the value the
  // caller had.
  uint16_t fieldCount = 0;
  return delimitedPass(lines, log, setup.separatorChar, setup.surroundChar, setup.commentChar, fieldCount,
                       progress, cancel, setup.headerRecord, passLogEnds);
}

}  // namespace ac
