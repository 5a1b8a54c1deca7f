// The matchup screen: the host's target fields on the left, the user's input
// fields on the right, and the matches between them.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browse/browse.h"
#include "engine/convert/import_record.h"
#include "engine/fields/layout_guess.h"
#include "engine/fields/match_rules.h"
#include "help/help.h"
#include "matchup/matchup.h"
#include "screen/menus.h"
#include "screen/scroll_list.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "templates/store_session.h"
#include "templates/template_screens.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr int kFirstRow = 5;
constexpr int kWindowRows = 20;
constexpr int kNameWidth = 20;
constexpr int kTargetLeft = 2;
constexpr int kFieldLeft = 59;
constexpr int kMarkLeft = 0;
constexpr int kMarkWidth = 2;
constexpr char kMatchMark[] = "\xFB";
constexpr int kTargetFocus = 1;  // also the bar groups
constexpr int kFieldFocus = 2;

const ScreenText kMatchupTexts[] = {
    {kAttrTitle, 4, 2, "Kelvanmoore Data Base"},
    {kAttrTitle, 4, 59, "Your File Fields"},
    {kAttrLabel, 5, 23, "Select a Kelvanmoore field (left),"},
    {kAttrLabel, 6, 23, " and press ENTER"},
    {kAttrLabel, 7, 23, "Select your matching data field"},
    {kAttrLabel, 8, 23, " (right), and press ENTER"},
    {kAttrLabel, 9, 23, "For files with multiple data fields"},
    {kAttrLabel, 10, 23, " combined (all names in one field),"},
    {kAttrLabel, 11, 23, " see \"PARSED FIELDS\" under HELP"},
    {kAttrLabel, 12, 23, "To return to Kelvanmoore data base"},
    {kAttrLabel, 13, 23, " without selecting a match from"},
    {kAttrLabel, 14, 23, " your file, press TAB key"},
    {kAttrLabel, 15, 23, "When you have finished matching"},
    {kAttrLabel, 16, 23, " corresponding data fields, press"},
    {kAttrLabel, 17, 23, " CTRL+ENTER to begin conversion"},
    {kAttrLabel, 18, 23, "   of the file, ESC to exit."},
    {kAttrLabel, 19, 23, " F6 to Preview, F7 to Suggest"},
    {kAttrLabel, 20, 23, " F1 for HELP"},
    {kAttrLabel, 21, 23, " F2 to View your data file"},
    {kAttrLabel, 22, 23, " F3 to Remove ALL matches"},
    {kAttrLabel, 23, 23, " F4 to Remove only SELECTED match"},
};
const ScreenText kTemplateText = {kAttrLabel, 24, 23, " F5 to reset to template setup."};

const char kEscQuestion[] = "ESC to exit mapping, ENTER to continue";

// One scrolling list on the screen. `current` and `top` are item numbers counted from 1, and `top`
// is the item on the window's first row. Screen rows and bar numbers are worked out from the two,
// so moving a column means changing these and nothing else.
struct Column {
  int group;
  int left;
  int current = 1;
  int top = 1;
};

// A loop of draw, colour, show status, read key. Key handlers change the setup and the columns and
// mostly just flag what to redraw; the next turn puts it on the screen. An empty result from a
// handler keeps the loop going.
class MatchupScreen {
 public:
  MatchupScreen(ProgramState& state, const MatchupEntry& entry)
      : st(state), scr(state.screen), changedOnEntry(state.templates.setupChanged), entry_(entry) {}

  // Drawing comes before colouring, since the colours are painted over text already in place. The
  // status is emptied once shown, so what onKey writes next lives for one turn.
  FlowResult run() {
    enter();
    for (;;) {
      redrawPending();
      colourColumns();
      // A message of the last key stays until the next one.
      if (status.empty()) scr.clearStatus();
      else scr.showStatus(status);
      status.clear();
      if (std::optional<FlowResult> result = onKey(scr.readKey())) return *result;
    }
  }

 private:
  ProgramState& st;
  Screen& scr;
  // The value from before this screen touched the setup; F5 puts it back.
  int16_t changedOnEntry;
  // A reference, so the entry must live as long as the screen object. It does: matchupScreen runs
  // the whole loop within its own call.
  const MatchupEntry& entry_;
  BarList bars;
  Column targets{kTargetFocus, kTargetLeft};
  Column fields{kFieldFocus, kFieldLeft};
  int focus = kTargetFocus;
  // Set by the handlers and served at the top of the next turn, so several changes in one key cost
  // one redraw.
  bool redrawTargets = false;
  bool redrawFields = false;
  std::string status;
  // F7's columns with no home, kept for F7 again while the matches stay as
  // that press left them.
  std::vector<int> homeless_;
  std::vector<int> matchesAfterSuggest_;

  // ---- the lists behind the columns ----

  int count(const Column& c) const {
    return c.group == kTargetFocus ? st.setup.matchupList.count() : st.setup.inputFieldList.count();
  }
  // The last top that still fills the window: 30 items give 30 - 19 = 11, showing 11 to 30. Lists
  // of up to 20 items give 1.
  int greatestTop(const Column& c) const { return std::max(count(c) - (kWindowRows - 1), 1); }
  FieldMatchup* currentTarget() const { return st.setup.matchupList.itemAt(targets.current); }
  InputField* currentField() const { return st.setup.inputFieldList.itemAt(fields.current); }
  int rowOf(const Column& c, int n) const { return kFirstRow + n - c.top; }
  bool visible(const Column& c, int n) const { return n >= c.top && n < c.top + kWindowRows; }

  // ---- drawing ----

  void enter() {
    // Saves the screen underneath; confirmLeave and accept restore it when they end the screen.
    scr.saveRegion(-1, 0, 0, 0);
    scr.drawMainFrame();
    // Fresh targets are built just when there is nothing to keep. With a template or carried
    // matches the list is already filled, and building it would lose them.
    if (!st.templates.templateLoaded && !entry_.keepMatches) buildMatchupList(st);
    status = entry_.status;
    // The bars belong to window rows, not to items: 20 per column whatever the list's length.
    // Scrolling changes which item a bar stands for.
    for (int g : {kTargetFocus, kFieldFocus}) {
      for (int i = 0; i < kWindowRows; ++i) {
        SelectorBar bar;
        bar.group = static_cast<int16_t>(g);
        bar.row = static_cast<int16_t>(kFirstRow + i);
        bar.column = static_cast<int16_t>(g == kTargetFocus ? kTargetLeft : kFieldLeft);
        bar.width = kNameWidth;
        bars.append(bar);
      }
    }
    scr.fillRect(' ', 11, 1, 3, 0, 20, 79);
    scr.putTexts(kMatchupTexts);
    if (st.templates.templateLoaded) scr.putText(kTemplateText);
    resetView();
  }

  // Puts both cursors back on the first item and the focus on the targets. The status is left
  // alone, so a message set by the caller still appears.
  void resetView() {
    focus = kTargetFocus;
    targets.current = targets.top = 1;
    fields.current = fields.top = 1;
    redrawTargets = redrawFields = true;
  }

  void redrawPending() {
    if (redrawTargets) drawColumn(targets);
    if (redrawFields) drawColumn(fields);
    redrawTargets = redrawFields = false;
  }

  void drawEntry(const Column& c, int n) {
    int row = rowOf(c, n);
    // Blanked first, so a shorter name leaves no tail of the one before, and a number past the end
    // of the list leaves an empty row.
    scr.console().writeNChar(row, c.left, ' ', kNameWidth);
    if (c.group == kTargetFocus) {
      scr.console().writeNChar(row, kMarkLeft, ' ', kMarkWidth);
      const FieldMatchup* m = st.setup.matchupList.itemAt(n);
      if (!m) return;
      scr.putChars(row, c.left, std::string(m->targetName).substr(0, kNameWidth));
      if (m->inputFieldNumber) scr.putChars(row, kMarkLeft, kMatchMark);
    } else {
      const InputField* f = st.setup.inputFieldList.itemAt(n);
      // Names from a header record are file text.
      if (f) scr.putFileText(row, c.left, f->name, st.files.lineIndex.charset, 1, kNameWidth);
    }
  }

  void drawColumn(const Column& c) {
    // The whole window is cleared, since the loop below stops at the last item and would leave old
    // names under a short list.
    scr.fillRect(' ', 11, 1, kFirstRow, c.left, kWindowRows, kNameWidth);
    if (c.group == kTargetFocus) scr.fillRect(' ', 15, 1, kFirstRow, kMarkLeft, kWindowRows, kMarkWidth);
    for (int n = c.top; n < c.top + kWindowRows && n <= count(c); ++n) drawEntry(c, n);
  }

  // One row of scrolling; the target column takes its mark column along.
  void scrollColumn(const Column& c, bool up) {
    // For the targets, columns 0 to 21 scroll together, so the marks stay beside their names; for
    // the fields, columns 59 to 78.
    int left = c.group == kTargetFocus ? kMarkLeft : c.left;
    int right = c.left + kNameWidth - 1;
    int bottom = kFirstRow + kWindowRows - 1;
    Cell fill{' ', kAttrText};
    if (up) scr.console().scrollUp(kFirstRow, left, bottom, right, 1, fill);
    else scr.console().scrollDown(kFirstRow, left, bottom, right, 1, fill);
  }

  void colourColumns() {
    // Turns an item number into a bar number: item 25 with top 11 is bar 15.
    selectBar(scr, bars, targets.current - targets.top + 1, kTargetFocus, 1, 0);
    selectBar(scr, bars, fields.current - fields.top + 1, kFieldFocus, 1, 0);
    for (const Column* c : {&targets, &fields}) {
      if (c->group == focus) {
        // The column's colour goes on first and the selected bar over it; the other order would
        // wipe out the bar.
        scr.paintRect(0, 7, kFirstRow, c->left, kWindowRows, kNameWidth);
        if (const SelectorBar* bar = selectedBar(bars, c->group))
          scr.paintRect(15, 0, bar->row, bar->column, 1, bar->width);
      } else {
        scr.paintRect(3, 1, kFirstRow, c->left, kWindowRows, kNameWidth);
      }
    }
    // The user sees which target is being matched.
    if (focus == kFieldFocus) {
      // Comes after the loop, which has just painted the target column in the colours of a column
      // without focus.
      if (const SelectorBar* bar = selectedBar(bars, kTargetFocus))
        scr.paintRect(15, 1, bar->row, bar->column, 1, bar->width);
    }
  }

  // ---- moving in a column ----

  // Up, Down, PgUp and PgDn in a column, a page being the window's rows.
  void move(Column& c, int k) {
    // The result is used without a test, so a caller may pass just the four movement keys, as
    // onTargetKey and onFieldKey do. ScrollList updates the column's top and current; what is left
    // here is to bring the screen into line.
    switch (*ScrollList(count(c), kWindowRows, kWindowRows).onKey(k, c.top, c.current)) {
      case ScrollList::Move::kNone: scr.beep(kToneMenu); break;
      case ScrollList::Move::kCursor: break;
      case ScrollList::Move::kScrollUp:
        // A one-row scroll keeps the other names in place and opens a single row at the edge. That
        // is where the cursor now stands, so one entry is drawn.
        scrollColumn(c, true);
        drawEntry(c, c.current);
        break;
      case ScrollList::Move::kScrollDown:
        scrollColumn(c, false);
        drawEntry(c, c.current);
        break;
      case ScrollList::Move::kPage: markRedraw(c); break;
    }
  }

  void markRedraw(const Column& c) {
    if (c.group == kTargetFocus) redrawTargets = true;
    else redrawFields = true;
  }

  // ---- keys ----

  // Empty to go on, otherwise the screen's result.
  std::optional<FlowResult> onKey(int k) {
    // Keys that mean the same in both columns are taken here. The others, F4 and ENTER among them,
    // depend on which column has the focus.
    switch (k) {
      case key::kEsc: return confirmLeave();
      case key::kCtrlEnter: return accept();
      case key::kF1: ShowHelp(st, HelpTopic::kMatchup); return std::nullopt;
      case key::kF2: BrowseInputFile(st, 5, 0, 20, 80, 0); return std::nullopt;
      case key::kF3: removeAllMatches(); return std::nullopt;
      case key::kF5: resetToTemplate(); return std::nullopt;
      case key::kF6: preview(); return std::nullopt;
      case key::kF7: suggest(); return std::nullopt;
      default: break;
    }
    if (focus == kTargetFocus) onTargetKey(k);
    else onFieldKey(k);
    return std::nullopt;
  }

  void onTargetKey(int k) {
    switch (k) {
      case key::kUp:
      case key::kDown:
      case key::kPgUp:
      case key::kPgDn: move(targets, k); break;
      case key::kEnter: chooseTarget(); break;
      case key::kF4: removeTargetMatch(); break;
      default: scr.beep(kToneMenu); break;
    }
  }

  void onFieldKey(int k) {
    switch (k) {
      case key::kUp:
      case key::kDown:
      case key::kPgUp:
      case key::kPgDn: move(fields, k); break;
      // Goes back without a match; the target chosen stays the current one.
      case key::kTab: focus = kTargetFocus; break;
      case key::kEnter: matchCurrent(); break;
      case key::kF4: removeFieldMatches(); break;
      default: scr.beep(kToneMenu); break;
    }
  }

  // Two regions are restored on the way out: the question box first, then the screen saved in
  // enter. Carrying on restores the box alone.
  std::optional<FlowResult> confirmLeave() {
    scr.messageBox(kEscQuestion);
    int carryOn = scr.confirmKey();
    scr.restoreRegion();
    if (carryOn) return std::nullopt;
    bars.destroy();
    scr.restoreRegion();
    return FlowResult::kEscaped;
  }

  std::optional<FlowResult> accept() {
    // A conversion with nothing matched would give an empty import file.
    if (lastMatchedTarget(st.setup) == 0) {
      scr.beep(kToneError);
      status = "No field is matched";
      return std::nullopt;
    }
    bars.destroy();
    // The template is written while the matchup screen is still up. Acceptance does not depend on
    // how that ends.
    if (st.templates.setupChanged == 1) SaveTemplate(st);
    scr.restoreRegion();
    return FlowResult::kAccepted;
  }

  // Asked first: one key would otherwise lose every match.
  void removeAllMatches() {
    int matches = 0;
    // The comparison adds 1 per matched target. A field that feeds three targets counts as three
    // matches.
    for (const FieldMatchup& m : st.setup.matchupList) matches += m.inputFieldNumber != 0;
    if (matches > 0) {
      scr.messageBox(matches == 1
                         ? std::string("Remove the match? ENTER removes, ESC keeps")
                         : "Remove all " + std::to_string(matches) + " matches? ENTER removes, ESC keeps");
      int remove = scr.confirmKey();
      scr.restoreRegion();
      if (!remove) return;
    }
    // With no match to lose the question is skipped, and the reset still runs.
    unmatchAll(st.setup);
    st.templates.setupChanged = 1;
    resetView();
  }

  void resetToTemplate() {
    if (!st.templates.templateLoaded) {
      scr.beep(kToneMenu);
      status = "No template is in use";
      return;
    }
    // A template that cannot be read leaves the matches as they are.
    LoadTemplate(st.templates, st.setup, st.files.programPath, st.templates.selectedTemplate,
                 TemplatePart::kMatchups);
    // The loaded matches can differ anywhere in the list, so both columns are drawn again from the
    // top.
    resetView();
    // Not simply cleared: matches dropped or header names changed before the screen opened may
    // already have set it, and F5 does not undo those.
    st.templates.setupChanged = changedOnEntry;
  }

  void preview() {
    if (!previewWindow(st)) status = "No data line to preview";
  }

  void suggest() {
    if (st.setup.headerRecord <= 0) {
      scr.beep(kToneMenu);
      status = "F7 needs a header record";
      return;
    }
    // Pressed again with every match as the last press left it: the columns
    // with no home go to the free COMMENT fields.
    if (!homeless_.empty() && currentMatches() == matchesAfterSuggest_) {
      // The exchange empties the list as it is handed over, so a third F7 starts a new suggestion
      // instead of placing the same columns twice.
      const std::vector<int> placed = placeInComments(st.setup, std::exchange(homeless_, {}));
      status = std::to_string(placed.size()) + " more matched to " + commentsText(placed);
      st.templates.setupChanged = 1;
      // Matches show as marks in the target column; the field names are unchanged, so that column
      // is not redrawn.
      redrawTargets = true;
      return;
    }
    // Something was matched or removed since the last press, or nothing was waiting, so the old
    // list no longer applies.
    homeless_.clear();
    SuggestResult r = suggestMatches(st);
    if (!r.anyName) {
      scr.beep(kToneMenu);
      status = "No header name matches a field" + separatorHint();
      return;
    }
    std::vector<int> comments = freeComments(st.setup);
    // No more COMMENT fields are offered than there are columns to place: 3 columns and 6 free
    // fields leave the first 3, and the status names just those.
    if (r.homeless.size() < comments.size()) comments.resize(r.homeless.size());
    if (!comments.empty()) {
      homeless_ = std::move(r.homeless);
      // The picture that the next F7 compares with. One match changed by hand in between makes
      // that press suggest afresh.
      matchesAfterSuggest_ = currentMatches();
      status = std::to_string(r.fieldsMatched) + " matched; F7 again: " + std::to_string(comments.size()) +
               " more to " + commentsText(comments);
    } else {
      status = std::to_string(r.fieldsMatched) + (r.fieldsMatched == 1 ? " field" : " fields") +
               " matched from the header";
    }
    // The status may still offer the COMMENT fields, but no match was made, so there is nothing to
    // redraw or save.
    if (r.fieldsMatched == 0) return;
    st.templates.setupChanged = 1;
    redrawTargets = true;
  }

  // Each target's field, in catalogue order.
  std::vector<int> currentMatches() const {
    // One number per target, 0 for unmatched, so two of these vectors are equal when no target
    // changed its field.
    std::vector<int> out;
    for (const FieldMatchup& m : st.setup.matchupList) out.push_back(m.inputFieldNumber);
    return out;
  }

  // "COMMENT 2-7", "COMMENT 2, 4-5": COMMENT targets by their numbers.
  static std::string commentsText(const std::vector<int>& targets) {
    std::string out = "COMMENT ";
    // Walks runs of consecutive numbers, so the list must be ascending. For COMMENT 2, 4 and 5 the
    // first run is 2 alone and gives "2"; the next starts at 4, reaches 5 and gives ", 4-5".
    for (size_t i = 0; i < targets.size();) {
      size_t j = i;
      while (j + 1 < targets.size() && targets[j + 1] == targets[j] + 1) ++j;
      if (i > 0) out += ", ";
      out += std::to_string(targets[i] - target::kComment1 + 1);
      if (j > i) out += "-" + std::to_string(targets[j] - target::kComment1 + 1);
      i = j + 1;
    }
    return out;
  }

  // A header split by the wrong separator is one long name.
  std::string separatorHint() {
    // Only split lines have a separator; a setup no flow has filled gives no hint.
    if (lineValuesOf(st.setup.fileKind, LineValues::kCut) != LineValues::kSplit) return {};
    const std::string* line = readLineOrStop(st, st.setup.headerRecord);
    // Zero stands for no better separator, and also for a header line that could not be had;
    // either way the message gets no hint.
    const uint8_t likelier = line ? likelierSeparator(*line, st.setup.separatorChar) : 0;
    if (!likelier) return {};
    return "; the header looks separated by " + describeLayoutChar(likelier);
  }

  void chooseTarget() {
    // The focus moves whether or not the target has a match. With one, the field cursor goes to
    // the matched field, so the user sees the present choice.
    focus = kFieldFocus;
    const FieldMatchup* t = currentTarget();
    if (t && t->inputFieldNumber) {
      // The field's number serves as its position in the list, which holds as long as the list is
      // numbered from 1 in order.
      fields.current = t->inputFieldNumber;
      if (!visible(fields, fields.current)) {
        // Held at the greatest top, so the window stays full where it can.
        fields.top = std::min(fields.current, greatestTop(fields));
        redrawFields = true;
      }
    }
    st.templates.setupChanged = 1;
  }

  void removeTargetMatch() {
    FieldMatchup* t = currentTarget();
    if (t && t->inputFieldNumber) {
      unmatchTarget(st.setup.inputFieldList, *t);
      // Wipes this one mark on the spot. The current target is within the window, so rowOf gives a
      // valid row and no redraw is needed.
      scr.console().writeNChar(rowOf(targets, targets.current), kMarkLeft, ' ', 1);
      status = std::string("Match of ") + t->targetName + " removed";
    } else if (t) {
      scr.beep(kToneMenu);
      status = std::string(t->targetName) + " has no match";
    }
    st.templates.setupChanged = 1;
  }

  void removeFieldMatches() {
    InputField* f = currentField();
    if (!f) {
      scr.beep(kToneMenu);
      return;
    }
    // Taken before unmatchField, as the message needs the number of matches there were.
    const int matches = f->matchCount;
    if (matches == 0) {
      scr.beep(kToneMenu);
      status = std::string(f->name) + " has no match";
      st.templates.setupChanged = 1;
      return;
    }
    unmatchField(st.setup.matchupList, *f);
    status = matches == 1 ? std::string("Match of ") + f->name + " removed"
                          : std::string("Matches of ") + f->name + " removed: " + std::to_string(matches) +
                                " fields";
    // The field's targets may stand on several rows, so the whole mark column is drawn again.
    redrawTargets = redrawFields = true;
    st.templates.setupChanged = 1;
  }

  void matchCurrent() {
    FieldMatchup* t = currentTarget();
    InputField* f = currentField();
    if (!t || !f) {
      scr.beep(kToneMenu);
      return;
    }
    // Matching the same pair again changes nothing and asks nothing; the focus stays on the
    // fields.
    if (t->inputFieldNumber == f->number) return;
    // The rule is checked before the popup, so the user is not asked for the format of a field
    // that will be refused.
    if (!matchAllowed(*f, *t)) {
      invalidMatchupBox(st, *f);
      return;
    }
    if (matchAsksFormat(*f, *t)) {
      int code = formatPopup(st, t->kind);
      // ESC in the popup gives up the match before anything is stored: the target keeps the field
      // it had, and the focus stays on the fields.
      if (code == -1) return;
      chooseFormat(*f, code);
    }
    matchField(st.setup.inputFieldList, *t, *f);
    scr.putChars(rowOf(targets, targets.current), kMarkLeft, kMatchMark);
    st.templates.setupChanged = 1;
    // Back to the targets, ready for the next one to be chosen.
    focus = kTargetFocus;
  }
};

}  // namespace

FlowResult matchupScreen(ProgramState& st, const MatchupEntry& entry) {
  MatchupScreen screen(st, entry);
  return screen.run();
}

namespace {

// What a field already feeds, when one more target is refused.
std::string fedText(const ConversionSetup& setup, const InputField& field) {
  // Fields of a parsed kind may feed several targets of one group, so the group is named. A field
  // that is not parsed feeds one target, which is looked up by the field's number.
  switch (field.kind) {
    case FieldKind::kName: return "the name fields: a field feeds one group only.";
    case FieldKind::kCityStateZip: return "the city/state/ZIP fields: a field feeds one group only.";
    case FieldKind::kTelephone: return "the phone fields: a field feeds one group only.";
    case FieldKind::kDate: return "DATE OF BIRTH: a field feeds one group only.";
    case FieldKind::kNonParsed: break;
  }
  std::string target;
  for (const FieldMatchup& m : setup.matchupList) {
    if (m.inputFieldNumber != field.number) continue;
    target = m.targetName;
    break;
  }
  return target + ": a field feeds one target only.";
}

}  // namespace

void invalidMatchupBox(ProgramState& st, const InputField& field) {
  Screen& scr = st.screen;
  const Charset charset = st.files.lineIndex.charset;
  const std::string_view name(field.name);
  const std::string fed = " is matched to " + fedText(st.setup, field);
  std::string way = "F4 removes a match (in the right column: all of the field's). F1 help";
  // Two borders and a space inside each take 4 columns: 76 are left of 80.
  const int room = scr.columns() - 4;
  const int nameChars = static_cast<int>(charCount(name, charset));
  const int longest = std::max(nameChars + static_cast<int>(fed.size()), static_cast<int>(way.size()));
  // "Town" with the 71 characters on the city/state/ZIP group makes 75, more than the 69 of the
  // key hints, so the box is 79 wide. A name of 20 would need 91 and is held to 76, a box of 80
  // with 5 characters of the name.
  const int width = std::min(longest, room) + 4;
  // The field's name gives way first; the fixed words only on a narrow screen.
  const int shownName = std::clamp(width - 4 - static_cast<int>(fed.size()), 0, nameChars);
  if (static_cast<int>(way.size()) > width - 4) way.resize(static_cast<size_t>(width - 4));
  scr.flushKeys();
  const int height = 6;
  const int top = (scr.rows() - height) / 2;
  const int left = (scr.columns() - width) / 2;
  scr.openBox(15, 4, top, left, height, width);
  scr.putChars(top + 1, left + 2, centreText("INVALID MATCHUP", width - 4));
  // What was drawn decides where the fixed words start, so they follow the name without a gap or
  // an overlap.
  const int shown = scr.putFileText(top + 2, left + 2, name, charset, 1, shownName);
  std::string rest = fed;
  // Keeps the words inside the right border; on a screen too narrow for them their end is cut.
  if (shown + static_cast<int>(rest.size()) > width - 4)
    rest.resize(static_cast<size_t>(std::max(0, width - 4 - shown)));
  scr.putChars(top + 2, left + 2 + shown, rest);
  scr.putChars(top + 3, left + 2, way);
  scr.putChars(top + 4, left + 2, centreText("PRESS ANY KEY TO CONTINUE", width - 4));
  scr.beep(kToneRefused);
  scr.beep(kToneRefused);
  const int key = scr.readKey();
  // The box goes before help opens, so closing the help shows the matchup screen and not the box
  // again.
  scr.restoreRegion();
  // The box points at the help; its key opens it rather than just closing.
  if (key == key::kF1) ShowHelp(st, HelpTopic::kMatchupErrors);
}

}  // namespace ac
