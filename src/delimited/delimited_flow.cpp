#include "delimited/delimited_flow.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/fields/delimited_pass.h"
#include "engine/fields/layout_guess.h"
#include "engine/lines/line_index.h"
#include "engine/run/template_apply.h"
#include "matchup/matchup.h"
#include "param_form/param_form.h"
#include "state/log_cut.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "templates/store_session.h"

namespace ac {

namespace {

const ScreenText kFormTexts[] = {
    {kAttrText, 4, 3, fileKindRow(FileKind::kDelimited)->formTitle},
    {kAttrText, 5, 6, "Separator character"},
    {0x13, 6, 36, "(\x1A denotes TAB-delimited)"},
    {kAttrText, 7, 6, "Surround character"},
    {kAttrText, 8, 6, "Comment Indicator"},
    {kAttrText, 9, 6, "Header Record"},
    {0x13, 9, 36, "Record number of header record,"},
    {0x13, 10, 36, "or blank for no header record."},
    {0x13, 11, 36, "(F3 for scrolling record select)"},
    {kAttrTitle, 15, 6, "\x18\x19 to select a field"},
    {kAttrTitle, 16, 6, "CTRL+ENTER to accept values and process file"},
    {kAttrTitle, 17, 6, "F1  for HELP"},
    {kAttrTitle, 18, 6, "F2  to browse (view) ASCII file"},
    {kAttrTitle, 19, 6, "ESC to return without processing"},
};

constexpr ParamFormKeys kDelimitedKeys{1, static_cast<HelpTopic>(fileKindRow(FileKind::kDelimited)->helpTopic),
                                       true};

// The pass's progress: the screen kept alive, break signals acted on.
class ScreenSteps final : public Progress {
 public:
  explicit ScreenSteps(Screen& scr) : scr_(scr) {}
  // The counts are ignored: each call is just a chance to service the screen.
  void advance(int32_t, int32_t) override { scr_.progressStep(); }

 private:
  Screen& scr_;
};

// The items get pointers into `rec`, so it must stay in place until they are destroyed. The second
// argument is the screen row and must agree with the row of the matching label in kFormTexts.
void buildForm(BarList& items, DelimitedParameters& rec) {
  items.destroy();
  items.append(makeFormItem(1, 5, 1, kCharKind, 1, &rec.separator, nullptr));
  items.append(makeFormItem(2, 7, 1, kCharKind, 1, &rec.surround, nullptr));
  items.append(makeFormItem(3, 8, 1, kCharKind, 1, &rec.comment, nullptr));
  items.append(makeFormItem(4, 9, 8, kNumberKind, 8, nullptr, &rec.headerRecord));
}

// ESC puts back what the form held on entry; a template's setup counts as
// changed when anything differs on the way out.
FlowResult delimitedForm(ProgramState& st, DelimitedParameters& rec, BarList& items, const ParamFormKeys& keys,
                         std::string_view status) {
  const DelimitedParameters onEntry = rec;
  FlowResult result = runParamForm(st, items, keys, status);
  if (result == FlowResult::kEscaped) rec = onEntry;
  if (st.templates.templateLoaded && !(rec == onEntry)) st.templates.setupChanged = 1;
  return result;
}

// The header line must split by the chosen rules; its values are taken again
// when the input fields are named.
void checkHeaderRecord(ProgramState& st, DelimitedParameters& rec) {
  const bool splits = checkHeaderLine(st.files.lineIndex, rec.headerRecord,
                                      st.setup.separatorChar, st.setup.surroundChar);
  stopOnLineIndexFault(st, rec.headerRecord);
  if (!splits) {
    rec.headerRecord = 0;
    st.setup.headerRecord = 0;
    st.screen.beep(kToneRefused);
    st.screen.messageBox("Header record parse error.  Press any key to continue.");
    st.screen.flushKeys();
    st.screen.readKey();
    st.screen.restoreRegion();
  }
}

// What the pass depends on: the delimiters and the header record.
bool sameDelimiters(const DelimitedParameters& a, const DelimitedParameters& b) {
  // The field count is left out because it is a result of the pass, not an input to it.
  return a.separator == b.separator && a.surround == b.surround && a.comment == b.comment &&
         a.headerRecord == b.headerRecord;
}

constexpr std::string_view kWorkbookLocked = "A workbook is read with separator , and surround \"";

void startRecord(ProgramState& st, DelimitedParameters& rec) {
  rec = DelimitedParameters{};
  const TemplateEntry* t = loadedTemplate(st);
  if (t) {
    rec.headerRecord = t->headerRecord;
    rec.fieldCount = t->fieldCount;
    rec.separator = charSlot(t->separatorChar);
    rec.surround = charSlot(t->surroundChar);
    rec.comment = charSlot(t->commentChar);
  } else {
    rec.separator = ",";
    rec.surround = "\"";
    // A workbook's cells are values, not lines of a report to comment out.
    rec.comment = st.files.workbook ? "" : "*";
    rec.firstDataRecord = 1;
  }
  if (st.files.workbook) {
    rec.separator = charSlot(kWorkbookSeparator);
    rec.surround = charSlot(kWorkbookSurround);
  }
}

// A new setup starts from what the file's first lines show rather than from
// the defaults; the status says what was guessed.
std::string guessFromFile(ProgramState& st, DelimitedParameters& rec) {
  st.layoutGuessed = true;
  std::string sample;
  for (int32_t n = 1; n <= st.files.lineIndex.lineCount; ++n) {
    const std::string* line = readLineOrStop(st, n);
    if (!line || (n > 1 && sample.size() + line->size() + 1 > kLayoutSampleBytes)) break;
    // A long line tells nothing of the layout: it stands in the sample as a
    // blank one, so the lines keep their numbers.
    const LineEntry* e = LineIndexGet(st.files.lineIndex, n);
    if (!e || e->skip != kLongLine) sample += *line;
    sample += '\n';
  }
  const LayoutGuess g = guessLayout(sample);
  if (st.files.workbook) {
    rec.headerRecord = g.headerRecord;
    return "Guessed from the workbook: " + headerRecordText(g.headerRecord);
  }
  if (g.separator) rec.separator = charSlot(g.separator);
  rec.surround = charSlot(g.surround);
  rec.headerRecord = g.headerRecord;
  return "Guessed from the file: separator " + describeLayoutChar(slotChar(rec.separator)) + ", surround " +
         describeLayoutChar(g.surround) + ", " + headerRecordText(g.headerRecord);
}

}  // namespace

Outcome scanDelimitedFile(ProgramState& st, FILE* log, DelimitedParameters& rec) {
  Screen& scr = st.screen;
  scr.messageBox("Scanning delimited records, finding max fields in a record");
  ScreenSteps steps(scr);
  NeverCancelled goOn;
  Result r = delimitedPass(st.files.lineIndex, log, slotChar(rec.separator), slotChar(rec.surround),
                           slotChar(rec.comment), rec.fieldCount, steps, goOn, rec.headerRecord);
  scr.restoreRegion();
  // These two outcomes go to stopRun; any other failure is only returned as kInputUnusable.
  if (r.outcome == Outcome::kInputChanged || r.outcome == Outcome::kLineIndexFailed) stopRun(st, r);
  return r.ok() ? Outcome::kDone : Outcome::kInputUnusable;
}

Outcome runDelimitedPass(ProgramState& st, DelimitedParameters& rec) {
  RunFiles& files = st.files;
  if (st.delimitedPassLog < 0) {
    st.delimitedPassLog = files.logStream ? std::ftell(files.logStream) : 0;
  } else {
    cutLogBack(files, st.delimitedPassLog);
    LineIndexClearMarks(files.lineIndex);
    stopOnLineIndexFault(st, 1);
  }
  if (rec.headerRecord != 0) checkHeaderRecord(st, rec);
  // After the box the header record is 0 and the data starts at line 1.
  rec.firstDataRecord = static_cast<int32_t>(static_cast<uint32_t>(rec.headerRecord) + 1);
  return scanDelimitedFile(st, files.logStream, rec);
}

FlowResult runDelimitedFile(ProgramState& st) {
  Screen& scr = st.screen;
  st.setup.fileKind = FileKind::kDelimited;
  DelimitedParameters rec;
  startRecord(st, rec);
  std::string status;
  if (loadedTemplate(st)) status = templateLoadedText(st);
  else if (!st.layoutGuessed) status = guessFromFile(st, rec);

  scr.saveRegion(-1, 0, 0, 0);
  scr.fillRect(' ', 11, 1, 3, 0, scr.rows() - 3, scr.columns());
  scr.putTexts(kFormTexts);
  BarList items;
  buildForm(items, rec);
  ParamFormKeys keys = kDelimitedKeys;
  if (st.files.workbook) {
    keys.lockedGroups = 1u << 1 | 1u << 2;
    keys.lockedWhy = kWorkbookLocked;
  }

  // The values the pass last ran with in this run of the flow.
  std::optional<DelimitedParameters> passed;
  bool matched = false;
  int32_t matchedHeader = 0;  // the header record the fields were last named by
  FlowResult result = FlowResult::kEscaped;
  while (delimitedForm(st, rec, items, keys, std::exchange(status, std::string())) == FlowResult::kAccepted) {
    setDelimitedLayout(st.setup, slotChar(rec.separator), slotChar(rec.surround), slotChar(rec.comment),
                       rec.headerRecord);
    // The form and the pass go on with what the setup took.
    rec.surround = charSlot(st.setup.surroundChar);
    rec.comment = charSlot(st.setup.commentChar);
    // Accepted again unchanged, the form keeps the pass's field count and skip marks.
    if (!passed || !sameDelimiters(*passed, rec)) {
      const Outcome pass = runDelimitedPass(st, rec);
      passed = rec;
      if (pass != Outcome::kDone) continue;
    }
    const TemplateEntry* t = loadedTemplate(st);
    if (t && rec.fieldCount != t->fieldCount) st.templates.setupChanged = 1;
    // Back from the matchup screen, a match stays on its field's number where
    // that field is still the same one: by its header name when both runs had
    // a header record, otherwise while the field count is unchanged.
    const int oldCount = st.setup.inputFieldList.count();
    const bool byName = rec.headerRecord > 0 && matchedHeader > 0;
    const FieldRenumbering keep =
        renumberByCount(oldCount, byName || oldCount == rec.fieldCount ? rec.fieldCount : 0);
    if (matchInputFields(st, rec.firstDataRecord, rec.headerRecord, rec.fieldCount, matched ? &keep : nullptr,
                         byName)) {
      result = FlowResult::kAccepted;
      break;
    }
    matched = true;
    matchedHeader = rec.headerRecord;
  }
  items.destroy();
  scr.restoreRegion();
  return result;
}

}  // namespace ac
