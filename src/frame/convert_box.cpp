#include "frame/convert_box.h"

#include <cstring>
#include <string>

#include "engine/convert.h"
#include "state/program_state.h"

namespace ac {

namespace {

constexpr char kTitle[] = "Converting file to Kelvanmoore import format";
constexpr int kBoxHeight = 7;
// What the main menu takes for a finished conversion: it ends the menu's loop.
constexpr int kConverted = 64;

class LineBox final : public Progress {
 public:
  LineBox(Screen& scr, int row, int col) : scr_(scr), row_(row), col_(col) {}
  void advance(int32_t line, int32_t) override {
    scr_.putChars(row_, col_, std::to_string(line));
    scr_.progressStep();
  }

 private:
  Screen& scr_;
  int row_, col_;
};

}  // namespace

int convertFile(ProgramState& st, FILE* output, FILE* log, int fileKind) {
  Screen& scr = st.screen;
  const int width = static_cast<int>(std::strlen(kTitle)) + 4;
  const int top = (scr.rows() - kBoxHeight) / 2;
  const int left = (scr.columns() - width) / 2;
  const int numberCol = left + 21;
  scr.saveRegion(-1, 0, 0, 0);
  scr.paintRect(8, 0, 0, 0, scr.rows(), scr.columns());
  scr.openBox(15, 2, top, left, kBoxHeight, width);
  scr.putChars(top + 2, left + 2, kTitle);
  scr.putChars(top + 3, left + 4, "Processing Line: ");
  scr.putChars(top + 3, numberCol, "1");
  scr.putChars(top + 4, left + 4, "             of: ");
  scr.putChars(top + 4, numberCol, std::to_string(st.files.lineCount));

  LineBox box(scr, top + 3, numberCol);
  // A break signal unwinds from the box's progress step; nothing else stops it.
  NeverCancelled goOn;
  Result r = convertLines(st.files, st.setup, output, log, fileKind, box, goOn);
  if (!r.ok()) {
    scr.showStatus(r.reason);
    scr.beep(kToneError);
  }
  scr.restoreRegion();
  scr.restoreRegion();
  scr.clearStatus();
  return r.ok() ? kConverted : exitCode(r.outcome);
}

}  // namespace ac
