#include "frame/scan_box.h"

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/outcome.h"
#include "engine/run/job.h"
#include "engine/run/workbook_input.h"
#include "state/log_cut.h"
#include "state/program_state.h"

namespace ac {

namespace {

constexpr char kScanText[] = "Scanning file, counting lines: ";
constexpr char kReadText[] = "Reading workbook, rows: ";
constexpr int kBoxHeight = 5;
// Room behind the text for the count.
constexpr int kCountWidth = 14;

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

using Step = std::function<Result(Progress&, Cancellation&)>;

// The reason of a step that failed, as the screens show it.
Outcome showFailure(ProgramState& st, const Result& r) {
  if (!r.reason.empty()) {
    st.screen.showStatus(r.reason);
    st.exitReason = r.reason;  // for standard error, once the screen is gone
  }
  return r.outcome;
}

// `step` run under a box of `text` and the count (`firstCount` until the
// step reports), over the dimmed screen.
Outcome runInBox(ProgramState& st, std::string_view text, std::string_view firstCount, const Step& step) {
  Screen& scr = st.screen;
  const int textLen = static_cast<int>(text.size());
  const int boxWidth = textLen + kCountWidth;
  scr.saveRegion(-1, 0, 0, 0);
  scr.paintRect(8, 0, 0, 0, scr.rows(), scr.columns());
  int boxTop = (scr.rows() - kBoxHeight) / 2;
  int boxLeft = (scr.columns() - boxWidth) / 2;
  scr.openBox(15, 2, boxTop, boxLeft, kBoxHeight, boxWidth);
  int countRow = boxTop + 2;
  int countCol = boxLeft + textLen + 4;
  scr.putChars(countRow, boxLeft + 2, text);
  scr.putChars(countRow, countCol, firstCount);
  scr.flushKeys();

  CountBox box(scr, countRow, countCol);
  const Result r = step(box, box);
  showFailure(st, r);
  if (r.outcome == Outcome::kLineIndexFailed) {
    // The run ends with this code; only the screen is put back first.
    scr.restoreRegion();
    scr.restoreRegion();
    return r.outcome;
  }
  scr.restoreRegion();
  if (r.ok()) scr.clearStatus();
  else scr.beep(r.outcome == Outcome::kCancelled ? kToneMenu : kToneError);
  scr.restoreRegion();
  return r.outcome;
}

Outcome readSheetAndScan(ProgramState& st, size_t sheet) {
  RunFiles& files = st.files;
  const Outcome read = runInBox(st, kReadText, "0", [&](Progress& p, Cancellation& c) {
    return readWorkbookSheet(files, sheet, p, c);
  });
  if (read != Outcome::kDone) return read;
  return runInBox(st, kScanText, "1", [&](Progress& p, Cancellation& c) { return scanInput(files, p, c); });
}

}  // namespace

Outcome ScanInputFile(ProgramState& st) {
  RunFiles& files = st.files;
  if (!files.workbook) {
    // Refused as a failed scan is: the output and the log stay as created.
    const Result opened = openInputWorkbook(files);
    if (!opened.ok()) {
      st.screen.beep(kToneError);
      return showFailure(st, opened);
    }
  }
  if (!files.workbook)
    return runInBox(st, kScanText, "1", [&](Progress& p, Cancellation& c) { return scanInput(files, p, c); });
  st.sheetLog = files.logStream ? std::ftell(files.logStream) : 0;
  return readSheetAndScan(st, files.workbook->sheet);
}

Outcome RescanWorkbookSheet(ProgramState& st, size_t sheet) {
  RunFiles& files = st.files;
  // What the scan and the passes of the sheet before wrote to the log goes with it.
  LineIndexClose(files.lineIndex);
  if (st.sheetLog >= 0) cutLogBack(files, st.sheetLog);
  st.delimitedPassLog = -1;
  if (const Result r = openLineIndex(files); !r.ok()) {
    st.screen.beep(kToneError);
    return showFailure(st, r);
  }
  return readSheetAndScan(st, sheet);
}

}  // namespace ac
