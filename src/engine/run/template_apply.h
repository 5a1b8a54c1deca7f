// A saved template applied to a setup: what Template Selection sets, and what
// the delimited or columnar flow makes of it when every screen is accepted
// unchanged.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/conversion_setup.h"
#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/core/template_entry.h"
#include "engine/fields/delimited_pass.h"
#include "engine/lines/line_index.h"

namespace ac {

// The delimiters and the header record that choosing `e` sets.
void applyTemplateEntry(const TemplateEntry& e, ConversionSetup& setup);

// A delimited layout as the setup takes it, from the form or from a template:
// a blank surround character or comment indicator means none.
void setDelimitedLayout(ConversionSetup& setup, uint8_t separator, uint8_t surround, uint8_t comment,
                        int32_t headerRecord);
// What a columnar template sets before its form is shown; the comment
// indicator is kept as stored, a blank included.
void applyColumnarTemplate(const TemplateEntry& e, ConversionSetup& setup);

// A workbook's sheet is written as text with these delimiters, whatever a
// template holds; it is never columnar.
inline constexpr uint8_t kWorkbookSeparator = ',';
inline constexpr uint8_t kWorkbookSurround = '"';
inline constexpr char kColumnarTemplateOnWorkbook[] =
    "the template is columnar; a workbook is read as a delimited file";
// `e` as it applies to a workbook's text: its separator and surround those above.
TemplateEntry workbookTemplateEntry(TemplateEntry e);

// The form rules both parameter forms apply on CTRL+ENTER, in their order.
inline constexpr char kSeparatorRequired[] = "Separator character required";
inline constexpr char kHeaderRecordInvalid[] = "Header record number invalid";
inline bool headerRecordValid(int32_t headerRecord, int32_t lineCount) {
  return headerRecord >= 0 && headerRecord <= lineCount;
}
// What the parameter screens say of an invalid header record: one past the
// file's end says where the file ends, as a short file is the usual cause.
std::string invalidHeaderRecordStatus(int32_t headerRecord, int32_t lineCount);
// A long line (kLongLine) is never the header record: its names are cut.
bool headerRecordIsLong(LineIndex& lines, int32_t headerRecord);
// What the parameter screens say of such a header record.
std::string longHeaderRecordStatus(int32_t headerRecord);

// The setup for converting with the loaded template `e` (its lists taken,
// applyTemplateEntry done) over the scanned file, as the flows leave it when
// each of their screens is accepted as the template fills it: the form's
// rules checked, for a delimited file the header line checked and the
// delimited pass run (its log lines written to `log`). A header line that
// does not split leaves the setup with none; the lines above the header
// record are marked skip. kDone, or
// kInputUnusable with the reason where the screens would stop the user.
// The setup's file kind becomes the template's. `passLogEnds`, when given,
// learns where the pass's entry of each line ends in `log`.
Result prepareTemplateSetup(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e, FILE* log,
                            Progress& progress, Cancellation& cancel, LogEnds* passLogEnds = nullptr);
// The delimited pass of a setup the form has prepared; kDone at once for a
// columnar one.
Result prepareTemplatePass(LineIndex& lines, const ConversionSetup& setup, FILE* log, Progress& progress,
                           Cancellation& cancel, LogEnds* passLogEnds = nullptr);
// The same without a delimited file's pass, for a run that does the pass's
// work in the conversion (see passAndConvert).
Result prepareTemplateForm(LineIndex& lines, ConversionSetup& setup, const TemplateEntry& e);

}  // namespace ac
