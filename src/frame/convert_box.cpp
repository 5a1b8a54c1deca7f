#include "frame/convert_box.h"

#include <cstring>
#include <string>

#include "engine/run/job.h"
#include "state/program_state.h"
#include "util/interrupt.h"

namespace ac {

namespace {

constexpr char kTitle[] = "Converting file to Kelvanmoore import format";
constexpr int kBoxHeight = 7;

// A break signal stops the conversion at the line it arrives on, so the
// engine removes what was written before the run unwinds.
class LineBox final : public Progress, public Cancellation {
 public:
  LineBox(Screen& scr, int row, int col) : scr_(scr), row_(row), col_(col) {}
  void advance(int32_t line, int32_t) override {
    scr_.putChars(row_, col_, std::to_string(line));
    scr_.console().present(false);
  }
  bool cancelled() override { return pendingSignal() != 0; }

 private:
  Screen& scr_;
  int row_, col_;
};

}  // namespace

FlowEnd convertFile(ProgramState& st, FILE* output, FILE* log) {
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
  scr.putChars(top + 4, numberCol, std::to_string(st.files.lineIndex.lineCount));

  LineBox box(scr, top + 3, numberCol);
  Result r = convertInput(st.files, st.setup, output, log, box, box);
  if (r.outcome == Outcome::kCancelled) checkBreak();
  // The reason also goes to standard error once the screen is gone.
  if (!r.ok()) st.exitReason = r.reason;
  if (!r.ok() && r.outcome != Outcome::kLogFailed) {
    scr.showStatus(r.reason);
    scr.beep(kToneError);
  }
  scr.restoreRegion();
  scr.restoreRegion();
  scr.clearStatus();
  if (!r.ok()) return {FlowResult::kFailed, r.outcome};
  return {FlowResult::kConverted};
}

}  // namespace ac
