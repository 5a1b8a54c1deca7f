#include "columnar/columnar_flow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "columnar/mark_columns.h"
#include "engine/fields/column_proposal.h"
#include "engine/fields/layout_guess.h"
#include "engine/run/template_apply.h"
#include "matchup/matchup.h"
#include "param_form/param_form.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "templates/store_session.h"

namespace ac {

namespace {

const ScreenText kFormTexts[] = {
    {kAttrText, 4, 3, fileKindRow(FileKind::kColumnar)->formTitle},
    {kAttrText, 5, 6, "Comment Indicator"},
    {kAttrText, 6, 6, "Header Record"},
    {0x13, 7, 36, "Record number of header record,"},
    {0x13, 8, 36, "or blank for no header record."},
    {0x13, 9, 36, "(F3 for scrolling record select)"},
    {kAttrTitle, 15, 6, "\x18\x19 to select a field"},
    {kAttrTitle, 16, 6, "CTRL+ENTER to accept values and process file"},
    {kAttrTitle, 17, 6, "F1  for HELP"},
    {kAttrTitle, 18, 6, "F2  to browse (view) ASCII file"},
    {kAttrTitle, 19, 6, "ESC to return without processing"},
};

// Items 3 and 4 so that validation treats them like the delimited form's.
constexpr ParamFormKeys kColumnarKeys{3, static_cast<HelpTopic>(fileKindRow(FileKind::kColumnar)->helpTopic),
                                      false};

// ESC keeps what was typed: the comment indicator lives for the whole run.
FlowResult columnarForm(ProgramState& st, std::string& comment, BarList& items, std::string_view status) {
  FlowResult result = runParamForm(st, items, kColumnarKeys, status);
  st.setup.columnarCommentChar = slotChar(comment);
  return result;
}

// A new setup starts from the header the file's first lines show; the status
// says what was guessed.
std::string guessHeader(ProgramState& st, int32_t& headerRecord) {
  st.columnarHeaderGuessed = true;
  headerRecord = guessColumnarHeader(st.files.lineIndex, st.setup.columnarCommentChar);
  stopOnLineIndexFault(st, 1);
  return "Guessed from the file: " + headerRecordText(headerRecord);
}

}  // namespace

FlowResult runColumnarFile(ProgramState& st) {
  Screen& scr = st.screen;
  // A workbook's text has no columns of its own: its cells are written comma-separated.
  if (st.files.workbook) {
    scr.showStatus("A workbook is read as a delimited file");
    scr.beep(kToneError);
    return FlowResult::kEscaped;
  }
  st.setup.fileKind = FileKind::kColumnar;
  int32_t headerRecord = 0, firstDataRecord = 1;
  scr.saveRegion(-1, 0, 0, 0);

  const TemplateEntry* t = loadedTemplate(st);
  if (t) {
    headerRecord = t->headerRecord;
    applyColumnarTemplate(*t, st.setup);
  }
  std::string comment = charSlot(st.setup.columnarCommentChar);

  scr.fillRect(' ', 11, 1, 3, 0, scr.rows() - 3, scr.columns());
  scr.putTexts(kFormTexts);
  BarList items;
  items.append(makeFormItem(3, 5, 1, kCharKind, 1, &comment, nullptr));
  items.append(makeFormItem(4, 6, 8, kNumberKind, 8, nullptr, &headerRecord));

  // A fresh run of the flow marks from nothing; going back and forth within
  // it keeps the marks and the matches.
  if (!t) st.setup.columnList.destroy();
  bool matched = false;
  std::vector<ColumnDef> matchedColumns;  // the columns the input fields were cut by
  FlowResult result = FlowResult::kEscaped;
  std::string status = templateLoadedText(st);
  if (!t && !st.columnarHeaderGuessed) status = guessHeader(st, headerRecord);
  while (result != FlowResult::kAccepted &&
         columnarForm(st, comment, items, std::exchange(status, std::string())) == FlowResult::kAccepted) {
    st.setup.commentChar = slotChar(comment);
    // Lines before a header once chosen stay out, even if a lower one is chosen later.
    firstDataRecord = std::max(firstDataRecord, headerRecord + 1);
    st.setup.headerRecord = headerRecord;
    t = loadedTemplate(st);
    if (t && (st.setup.commentChar != t->commentChar || headerRecord != t->headerRecord))
      st.templates.setupChanged = 1;
    // ESC on the matchup screen comes back to the marking, ESC there to the form.
    while (markColumns(st, st.setup.columnList, matched ? &matchedColumns : nullptr) == FlowResult::kAccepted) {
      uint16_t fieldCount = static_cast<uint16_t>(st.setup.columnList.count());
      st.setup.inputFieldCount = fieldCount;
      const FieldRenumbering keep = renumberByColumn(matchedColumns, st.setup.columnList);
      matchedColumns.clear();
      for (const ColumnDef& c : st.setup.columnList) matchedColumns.push_back(c);
      if (matchInputFields(st, firstDataRecord, headerRecord, fieldCount, matched ? &keep : nullptr)) {
        result = FlowResult::kAccepted;
        break;
      }
      matched = true;
    }
  }
  items.destroy();
  scr.restoreRegion();
  return result;
}

}  // namespace ac
