// The preview window (F6 on the matchup screen): one data line as the import
// record would hold it, target by target, produced by the conversion's own
// code, or why the pass refused the line. It writes nothing anywhere.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/preview_values.h"
#include "engine/core/charset.h"
#include "engine/core/import_layout.h"
#include "engine/lines/line_index.h"
#include "help/help.h"
#include "matchup/matchup.h"
#include "screen/scroll_list.h"
#include "state/program_state.h"
#include "state/run_stop.h"

namespace ac {

namespace {

// Over the screen's middle and right columns: the target list stays in view.
constexpr int kTop = 3, kLeft = 22, kHeight = 22, kWidth = 58;
constexpr int kTextLeft = kLeft + 2;
constexpr int kTitleRow = kTop + 1;
constexpr int kListTop = kTop + 2;
constexpr int kListRows = kHeight - 3;
constexpr int kNamePlaces = 19;
constexpr int kValueLeft = kTextLeft + kNamePlaces;
constexpr int kValueWidth = kLeft + kWidth - 2 - kValueLeft;
constexpr char kCutMark = '\xAF';  // » in code page 437
constexpr char kNoRecord[] = "No record for this line";
constexpr char kKeys[] = "Up/Dn line  ^PgUp/^PgDn first/last  ESC close";

class Preview {
 public:
  explicit Preview(ProgramState& state)
      : st(state),
        scr(state.screen),
        // Only a columnar report has junk; a setup no flow has filled has none.
        junk(lineValuesOf(st.setup.fileKind, LineValues::kSplit) == LineValues::kCut
                 ? ReportJunk::ofFile(st.files.lineIndex, st.setup.headerRecord)
                 : ReportJunk{}) {
    for (const FieldMatchup& m : st.setup.matchupList)
      if (m.inputFieldNumber != 0) matched.push_back(&m);
  }

  bool run() {
    line = nextLine(0, +1);
    if (line == 0) {
      scr.beep(kToneMenu);
      return false;
    }
    scr.openBox(0, 7, kTop, kLeft, kHeight, kWidth);
    scr.hideCursor();
    scr.putChars(kTop + kHeight - 1, kTextLeft, kKeys);
    for (;;) {
      draw();
      int k = scr.readKey();
      if (k == key::kEsc || k == key::kF6) break;
      onKey(k);
    }
    scr.restoreRegion();
    return true;
  }

 private:
  ProgramState& st;
  Screen& scr;
  // A report's junk lines are shown, with no record, so that the user sees
  // them left out.
  const ReportJunk junk;
  std::vector<const FieldMatchup*> matched;
  int32_t line = 0;
  int listTop = 0;  // index into `matched` of the first row shown

  // The next line after `from` in direction `step` that the conversion takes,
  // or that the pass refused, 0 for none.
  int32_t nextLine(int32_t from, int step) {
    ValueList values;
    for (int32_t n = from + step; n >= 1 && n <= st.files.lineIndex.lineCount; n += step) {
      bool shown = lineValues(st.files.lineIndex, st.setup, n, values, &junk) ||
                   isJunkLine(st.files.lineIndex, st.setup, junk, n) ||
                   !refusedLineReason(st.files.lineIndex, st.setup, n).empty();
      stopOnLineIndexFault(st, n);
      if (shown) return n;
    }
    return 0;
  }

  void moveTo(int32_t n) {
    if (n == 0 || n == line) scr.beep(kToneMenu);
    else line = n;
  }

  // A page of the values down (+1) or up (-1).
  void scroll(int direction) {
    int top = listTop + 1;  // the list counts its entries from 1
    ScrollList list(static_cast<int>(matched.size()), kListRows, kListRows);
    if (list.pageTop(top, direction) == ScrollList::Move::kNone) scr.beep(kToneMenu);
    listTop = top - 1;
  }

  void onKey(int k) {
    switch (k) {
      case key::kUp: moveTo(nextLine(line, -1)); break;
      case key::kDown: moveTo(nextLine(line, +1)); break;
      case key::kCtrlPgUp: moveTo(nextLine(0, +1)); break;
      case key::kCtrlPgDn: moveTo(nextLine(st.files.lineIndex.lineCount + 1, -1)); break;
      case key::kPgUp: scroll(-1); break;
      case key::kPgDn: scroll(1); break;
      case key::kF1: ShowHelp(st, HelpTopic::kPreview); break;
      default: scr.beep(kToneMenu); break;
    }
  }

  // A refused line's reason in place of its record, wrapped at blanks.
  void drawRefused(const std::string& reason) {
    const size_t inner = kWidth - 4;
    const std::string message = "Line " + std::to_string(line) + " is refused: " + reason;
    std::string_view text = message;
    for (int r = kListTop; !text.empty() && r < kListTop + kListRows; ++r) {
      size_t take = text.size();
      if (take > inner) {
        const size_t blank = text.rfind(' ', inner);
        take = blank == std::string_view::npos || blank == 0 ? inner : blank;
      }
      scr.putChars(r, kTextLeft, std::string(text.substr(0, take)));
      text.remove_prefix(take);
      if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
  }

  void draw() {
    ValueList values;
    lineValues(st.files.lineIndex, st.setup, line, values, &junk);
    const std::string refused = refusedLineReason(st.files.lineIndex, st.setup, line);
    stopOnLineIndexFault(st, line);

    Console& con = scr.console();
    const int inner = kWidth - 4;
    for (int r = kTitleRow; r < kListTop + kListRows; ++r) con.writeNChar(r, kTextLeft, ' ', inner);
    scr.putChars(kTitleRow, kTextLeft,
                 "Line " + std::to_string(line) + " of " + std::to_string(st.files.lineIndex.lineCount));
    if (!refused.empty()) {
      drawRefused(refused);
      return;
    }
    const std::vector<std::string> targets =
        targetValues(ParseContext{st.files.nameTables(), st.files.runDate}, st.setup, values);
    bool record =
        std::any_of(targets.begin(), targets.end(), [](const std::string& v) { return !v.empty(); });
    if (!record)
      scr.putChars(kTitleRow, kTextLeft + inner - static_cast<int>(sizeof kNoRecord - 1), kNoRecord);

    for (int i = 0; i < kListRows; ++i) {
      size_t at = static_cast<size_t>(listTop + i);
      if (at >= matched.size()) break;
      const FieldMatchup& m = *matched[at];
      std::string name(m.targetName);
      name.resize(kNamePlaces, ' ');
      scr.putChars(kListTop + i, kTextLeft, name);
      // The value is the file's text, in its character set.
      const int field = importFieldOf(m.targetNumber);
      static const std::string kNoValue;
      const std::string& value = field >= 0 && static_cast<size_t>(field) < targets.size()
                                     ? targets[static_cast<size_t>(field)]
                                     : kNoValue;
      const int valueLeft = kTextLeft + kNamePlaces;
      const Charset cs = st.files.lineIndex.charset;
      if (static_cast<int>(charCount(value, cs)) > kValueWidth) {
        scr.putFileText(kListTop + i, valueLeft, value, cs, 1, kValueWidth - 1);
        scr.putChars(kListTop + i, valueLeft + kValueWidth - 1, std::string(1, kCutMark));
      } else {
        scr.putFileText(kListTop + i, valueLeft, value, cs, 1, kValueWidth);
      }
    }
  }
};

}  // namespace

bool previewWindow(ProgramState& st) {
  Preview preview(st);
  return preview.run();
}

}  // namespace ac
