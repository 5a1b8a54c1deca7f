// The help window: a Help Index of the topics and the paged topic screens.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "help/help.h"
#include "help/help_text.h"
#include "screen/menus.h"
#include "screen/scroll_list.h"
#include "state/program_state.h"

namespace ac {

namespace {

constexpr int kWindowFg = 15, kWindowBg = 2;
// The same colours as kWindowFg on kWindowBg, packed into one byte: 2 in the high half, 15 in the
// low. Change them together, or text will stand out from the filled background.
constexpr uint8_t kAttrWindow = 0x2F;
constexpr uint8_t kAttrHelpTitle = 0x2E;
constexpr uint8_t kAttrKeyBar = 0x20;
constexpr uint8_t kAttrKeyBarSelected = 0x0F;
constexpr int kBarGroup = 1;

// Results of the two screens besides a topic number.
constexpr int kShowIndex = 0;
constexpr int kLeaveHelp = -1;

constexpr int kTextTop = 3;
constexpr int kTextLeft = 2;

constexpr ScreenText kFrameTitle{kAttrHelpTitle, 1, 22, "Kelvanmoore - ASCII Conversion Help"};

// Key row texts; the row is filled in once the screen height is known.
constexpr ScreenText kIndexKeys[] = {
    {kAttrWindow, 0, 10, "ESC=Exit Help"},
    {kAttrWindow, 0, 29, "ENTER=Display Selected Help Topic"},
};
constexpr ScreenText kTopicExit{kAttrWindow, 0, 10, "ESC=Exit Help"};

enum class BarAction { kIndex, kNext, kPrev };

struct KeyBar {
  BarAction action;
  int16_t column;
  const char* text;
};
// The fixed columns leave gaps between the bars: this one covers 29 to 38, Next Screen 43 to 53
// and Prev Screen 58 to 68. A longer label must still end before its neighbour's column.
constexpr KeyBar kHelpIndexBar{BarAction::kIndex, 29, "Help Index"};
constexpr KeyBar kNextBar{BarAction::kNext, 43, "Next Screen"};
constexpr KeyBar kPrevBar{BarAction::kPrev, 58, "Prev Screen"};

SelectorBar makeBar(int row, int column, int width) {
  SelectorBar bar;
  bar.group = kBarGroup;
  bar.row = static_cast<int16_t>(row);
  bar.column = static_cast<int16_t>(column);
  bar.width = static_cast<int16_t>(width);
  bar.normalAttr = kAttrKeyBar;
  bar.selectedAttr = kAttrKeyBarSelected;
  return bar;
}

// Works on a copy, so the constexpr key row texts keep their placeholder row 0.
ScreenText onRow(ScreenText text, int row) {
  text.row = static_cast<int16_t>(row);
  return text;
}

// Runs the help window as two screens that hand control to each other by return value: a topic
// number opens that topic, kShowIndex the index, and kLeaveHelp ends the loop in run(). The index
// position outlives each screen, so coming back from a topic finds the same entry selected.
class HelpViewer {
 public:
  HelpViewer(ProgramState& st, const HelpCatalogue& texts)
      : st_(st), scr_(st.screen), texts_(texts), rows_(scr_.rows()), cols_(scr_.columns()) {}

  void run(int topic) {
    scr_.saveRegion(-1, 0, 0, 0);
    drawFrame();
    while (topic != kLeaveHelp) topic = isTopic(topic) ? runTopic(topic) : runIndex();
    // Pairs with the saveRegion call made before the frame was drawn; every way out of the loop
    // passes through here.
    scr_.restoreRegion();
    scr_.flushKeys();
  }

 private:
  // On a 25-row screen the keys are on row 23 and the text area is rows 3 to 21, with a rule on
  // row 22 between them.
  int keyRow() const { return rows_ - 2; }
  int textBottom() const { return rows_ - 4; }
  // From column 2 up to the one before the right border: 77 columns, 2 to 78, on an 80-column
  // screen.
  int textWidth() const { return cols_ - 3; }

  // A number within range whose catalogue slot is null also fails, so run() shows the index for it
  // and runTopic() can rely on having a first page.
  bool isTopic(int topic) const {
    return topic >= 1 && topic <= kHelpTopicCount && texts_.topics[static_cast<size_t>(topic - 1)];
  }

  void drawFrame() {
    Console& con = scr_.console();
    scr_.hideCursor();
    scr_.flushKeys();
    // Every opening of help starts the index at its first entry; the choice is kept only while the
    // window stays open.
    st_.helpIndexChoice = 1;
    indexTop_ = 1;
    scr_.clearScreen(kWindowFg, kWindowBg);
    int bottom = rows_ - 1, right = cols_ - 1;
    con.writeNChar(0, 0, 205, cols_);
    con.writeNChar(bottom, 0, 205, cols_);
    for (int r = 0; r <= bottom; ++r) {
      con.writeNChar(r, 0, 186, 1);
      con.writeNChar(r, right, 186, 1);
    }
    // The side borders are already drawn, so the ends of these two rules overwrite them at columns
    // 0 and right. The corners come last for the same reason: both the rows and the sides have
    // written there.
    for (int r : {2, rows_ - 3}) {
      con.writeNChar(r, 1, 196, cols_ - 2);
      con.writeNChar(r, 0, 199, 1);
      con.writeNChar(r, right, 182, 1);
    }
    con.writeNChar(0, 0, 201, 1);
    con.writeNChar(0, right, 187, 1);
    con.writeNChar(bottom, 0, 200, 1);
    con.writeNChar(bottom, right, 188, 1);
    scr_.putText(kFrameTitle);
  }

  // Blanks the text area and the key row, colours included (bars leave theirs).
  void clearWorkArea() {
    scr_.fillRect(' ', kWindowFg, kWindowBg, kTextTop, kTextLeft, textBottom() - kTextTop + 1, textWidth());
    scr_.fillRect(' ', kWindowFg, kWindowBg, keyRow(), 1, 1, cols_ - 2);
  }

  // The index rows below its heading; when the titles do not fit them the
  // list scrolls, Up and Down still wrapping around its ends.
  int runIndex() {
    clearWorkArea();
    for (const ScreenText& t : kIndexKeys) scr_.putText(onRow(t, keyRow()));
    // With 25 rows the heading lands on row 4 and the entries start on row 6, leaving 16 rows down
    // to row 21.
    int headingRow = (rows_ - 5) / 2 - 6;
    scr_.putText(
        {kAttrWindow, static_cast<int16_t>(headingRow), static_cast<int16_t>(cols_ / 2 - 5), "HELP INDEX"});

    size_t longest = 0;
    for (const HelpIndexEntry& e : texts_.index) longest = std::max(longest, std::strlen(e.title));
    const int width = static_cast<int>(longest);
    const int column = cols_ / 2 - width / 2;
    const int firstRow = headingRow + 2;
    const int count = static_cast<int>(texts_.index.size());
    // At least one row is kept even for an empty index, and max(count, 1) keeps the upper limit
    // from falling below the lower one, which std::clamp requires. Ten entries on 25 rows give 10
    // rows; twenty give 16 and scroll.
    const int shownRows = std::clamp(textBottom() - firstRow + 1, 1, std::max(count, 1));
    BarList bars;
    for (int i = 0; i < shownRows; ++i) bars.append(makeBar(firstRow + i, column, width));
    const ScrollList list(count, shownRows, shownRows);

    // A reference, so each move is stored in the program state at once and survives a visit to a
    // topic.
    int& current = st_.helpIndexChoice;
    current = std::clamp(current, 1, std::max(count, 1));
    // Moves the top only as far as needed to keep the current entry in view: with 16 rows, entry
    // 20 and a top of 1, the top becomes 5.
    indexTop_ = std::clamp(indexTop_, std::max(1, current - shownRows + 1), current);
    auto drawEntries = [&] {
      // Wiped first, since a shorter title would leave the tail of a longer one behind it after
      // scrolling.
      scr_.fillRect(' ', kWindowFg, kWindowBg, firstRow, column, shownRows, width);
      for (int i = 0; i < shownRows && indexTop_ + i <= count; ++i)
        scr_.putChars(firstRow + i, column, texts_.index[static_cast<size_t>(indexTop_ + i - 1)].title);
      // Bars belong to screen rows, not to entries: entry 20 under a top of 5 is bar 16.
      selectBar(scr_, bars, current - indexTop_ + 1, kBarGroup, 1, 1);
      drawMoreMarks(scr_, firstRow, firstRow + shownRows - 1, column + width + 1, indexTop_ > 1,
                    indexTop_ + shownRows - 1 < count, kAttrWindow);
    };
    // Used for wrapping, so only the first or last entry is passed; any entry but 1 puts the list
    // at its lowest position.
    auto jumpTo = [&](int entry) {
      current = entry;
      indexTop_ = entry == 1 ? 1 : list.greatestTop();
    };
    drawEntries();

    for (;;) {
      int k = scr_.readKey();
      switch (k) {
        case key::kEsc: return kLeaveHelp;
        case key::kEnter:
        case key::kCtrlEnter:
          if (count > 0) return static_cast<int>(texts_.index[static_cast<size_t>(current - 1)].topic);
          continue;
        // Translated before the list sees the key, so Left and Right also wrap at the ends.
        case key::kRight: k = key::kDown; break;
        case key::kLeft: k = key::kUp; break;
        default: break;
      }
      std::optional<ScrollList::Move> moved = list.onKey(k, indexTop_, current);
      if (!moved) continue;
      // A move of kNone means the list took the key but had nowhere to go. Only Down and Up turn
      // that into a wrap; other keys leave the screen as it is.
      if (*moved == ScrollList::Move::kNone && (k == key::kDown || k == key::kUp))
        jumpTo(k == key::kDown ? 1 : count);
      else if (*moved == ScrollList::Move::kNone) continue;
      drawEntries();
    }
  }

  // Draws the page's rows; a block that runs past the text area is cut and
  // announced with two error tones.
  void showPage(const HelpPage& page) {
    // Carried from block to block, so each block starts on the row after the previous one. Once
    // the area is full it stays past the bottom, and every later block that has rows is cut and
    // sounds its own tones.
    int row = kTextTop;
    for (HelpBlock block : page.blocks) {
      bool cut = false;
      for (std::string_view line : blockRows(block)) {
        // Tested before drawing, so a block that ends exactly on the last text row is not counted
        // as cut.
        if (row > textBottom()) {
          cut = true;
          break;
        }
        scr_.putChars(row++, kTextLeft, line.substr(0, static_cast<size_t>(textWidth())));
      }
      if (cut) {
        scr_.beep(kToneError);
        scr_.beep(kToneError);
      }
    }
  }

  // Draws the key row's bars for this page and selects one; `bars` and
  // `actions` are rebuilt in bar order.
  void drawKeyBars(int page, int pageCount, bool movedBack, BarList& bars, std::vector<BarAction>& actions) {
    bars.destroy();
    actions.clear();
    scr_.putText(onRow(kTopicExit, keyRow()));
    // Prev Screen is bar 3 on a middle page but bar 2 on the last, so a bar's number is turned
    // into its meaning through `actions`, never directly.
    std::vector<KeyBar> shown{kHelpIndexBar};
    if (page < pageCount) shown.push_back(kNextBar);
    if (page > 1) shown.push_back(kPrevBar);
    for (const KeyBar& k : shown) {
      scr_.putText({kAttrWindow, static_cast<int16_t>(keyRow()), k.column, k.text});
      bars.append(makeBar(keyRow(), k.column, static_cast<int>(std::strlen(k.text))));
      actions.push_back(k.action);
    }

    // The last page offers the way out, so ENTER never turns back a page unasked.
    BarAction want = BarAction::kNext;
    // In a three-page topic, page 1 selects Next, page 2 Next when reached forwards but Prev when
    // reached backwards, and page 3 Help Index. Each choice is made only where its bar exists, so
    // the search below always finds it.
    if (page == pageCount) want = BarAction::kIndex;
    else if (page > 1 && movedBack) want = BarAction::kPrev;
    int n = static_cast<int>(std::find(actions.begin(), actions.end(), want) - actions.begin()) + 1;
    selectBar(scr_, bars, n, kBarGroup, 1, 1);
  }

  int runTopic(int topic) {
    const HelpPage* first = texts_.topics[static_cast<size_t>(topic - 1)];
    int pageCount = 0;
    // The chain must end in null; a page linked back to an earlier one would keep this count from
    // finishing.
    for (const HelpPage* p = first; p; p = p->next) ++pageCount;

    int page = 1;
    bool movedBack = false;
    BarList bars;
    std::vector<BarAction> actions;
    for (;;) {
      const HelpPage* shown = first;
      // Pages link forwards only, so going back means walking again from the first.
      for (int i = 1; i < page; ++i) shown = shown->next;
      // Must come before the bars and the text, as it blanks the key row as well as the text area.
      clearWorkArea();
      drawKeyBars(page, pageCount, movedBack, bars, actions);
      showPage(*shown);

      int next = page;
      // A turn past either end leaves `next` equal to `page`, so the inner loop simply reads
      // another key and nothing is redrawn.
      auto turn = [&](int delta) {
        if (page + delta >= 1 && page + delta <= pageCount) next = page + delta;
      };
      while (next == page) {
        switch (scr_.readKey()) {
          case key::kEnter: {
            int chosen = selectedIndex(bars, kBarGroup);
            if (chosen < 1) break;
            switch (actions[static_cast<size_t>(chosen - 1)]) {
              case BarAction::kIndex: return kShowIndex;
              case BarAction::kNext: turn(1); break;
              case BarAction::kPrev: turn(-1); break;
            }
            break;
          }
          case key::kEsc: return kLeaveHelp;
          case 'I':
          case 'i': return kShowIndex;
          case 'N':
          case 'n':
          case key::kPgDn: turn(1); break;
          case 'P':
          case 'p':
          case key::kPgUp: turn(-1); break;
          case key::kDown:
          case key::kRight: barDown(scr_, bars, kBarGroup, 1); break;
          case key::kUp:
          case key::kLeft: barUp(scr_, bars, kBarGroup, 1); break;
          default: break;
        }
      }
      // Compared before `page` is overwritten; drawKeyBars uses it to keep Prev selected while
      // paging back.
      movedBack = next < page;
      page = next;
    }
  }

  ProgramState& st_;
  // Declared ahead of rows_ and cols_, whose initialisers read it; members are initialised in
  // declaration order.
  Screen& scr_;
  const HelpCatalogue& texts_;
  int rows_;
  int cols_;
  int indexTop_ = 1;  // the index entry on its first row
};

}  // namespace

// Returns only when the user leaves help with Esc, from either screen.
void ShowHelp(ProgramState& st, HelpTopic topic, const HelpCatalogue& texts) {
  HelpViewer(st, texts).run(static_cast<int>(topic));
}

void ShowHelp(ProgramState& st, HelpTopic topic) { ShowHelp(st, topic, helpCatalogue()); }

}  // namespace ac
