/*
 * Counts the input's lines behind a progress box and puts the screen back afterwards.
 * ScanInputFile saves and dims the screen, opens the box and passes one CountBox to scanInput
 * twice, as the progress display and as the cancel check. A refusal leaves its reason in the
 * status field and in exitReason.
 */
#include "frame/scan_box.h"

#include <string>

#include "engine/core/outcome.h"
#include "engine/run/job.h"
#include "state/program_state.h"

namespace ac {

namespace {

constexpr char kCountText[] = "Scanning file, counting lines: ";
constexpr int kCountTextLen = sizeof kCountText - 1;
constexpr int kBoxHeight = 5;
// 31 characters of text and 14 more make 45 columns.
constexpr int kBoxWidth = kCountTextLen + 14;

class CountBox final : public Progress, public Cancellation {
 public:
  CountBox(Screen& scr, int row, int col) : scr_(scr), row_(row), col_(col) {}
  void advance(int32_t line, int32_t) override {
    scr_.putChars(row_, col_, std::to_string(line));
    scr_.progressStep();
  }
  // keyWaiting comes first so that the scan never stops to wait for a key; a key other than ESC is
  // read and dropped.
  bool cancelled() override { return scr_.console().keyWaiting() && scr_.readKey() == key::kEsc; }

 private:
  Screen& scr_;
  int row_, col_;
};

}  // namespace

Outcome ScanInputFile(ProgramState& st) {
  Screen& scr = st.screen;

  scr.saveRegion(-1, 0, 0, 0);
  scr.paintRect(8, 0, 0, 0, scr.rows(), scr.columns());
  int boxTop = (scr.rows() - kBoxHeight) / 2;
  int boxLeft = (scr.columns() - kBoxWidth) / 2;
  scr.openBox(15, 2, boxTop, boxLeft, kBoxHeight, kBoxWidth);
  int countRow = boxTop + 2;
  int countCol = boxLeft + kCountTextLen + 4;
  scr.putChars(countRow, boxLeft + 2, kCountText);
  scr.putChars(countRow, countCol, "1");
  scr.flushKeys();

  CountBox box(scr, countRow, countCol);
  Result r = scanInput(st.files, box, box);
  if (!r.reason.empty()) {
    scr.showStatus(r.reason);
    st.exitReason = r.reason;  // for standard error, once the screen is gone
  }
  if (r.outcome == Outcome::kLineIndexFailed) {
    // The run ends with this code; only the screen is put back first.
    scr.restoreRegion();
    scr.restoreRegion();
    return r.outcome;
  }
  // The box goes first, so the tone sounds while the reason still stands on the dimmed screen; the
  // second restore brings back the screen from before the scan, and the reason goes with it.
  scr.restoreRegion();
  if (r.ok()) scr.clearStatus();
  else scr.beep(r.outcome == Outcome::kCancelled ? kToneMenu : kToneError);
  scr.restoreRegion();
  return r.outcome;
}

}  // namespace ac
