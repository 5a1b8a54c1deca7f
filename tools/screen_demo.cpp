// screen_demo: a test program for the terminal back end. It draws a fixed
// screen and then shows the code of every key it reads, so a test (or a
// person) can check glyphs, colours and key decoding on a real terminal.
//
//   screen_demo [--progress N] [--f9 abort|fault]
//
// Screen: the main frame (rows 0-2); rows 4-19, columns 2-33: one sample per
// attribute, the attribute in hex at row 4 + background, column 2 + 2 x
// foreground; rows 4-11, columns 40-71: the 256 code page 437 characters,
// code (row - 4) x 32 + (column - 40), white on blue; a box (openBox, white on
// green) at rows 13-19, columns 40-77; row 21 "CURSOR hidden|normal|insert";
// row 24 "KEY <code> #<n>" for the n-th key read.
// Keys: F6 cycles the cursor hidden -> normal -> insert (placed at row 21,
// column 20); F7 opens a second box, F8 closes it; F9 crashes when --f9 asks
// for it (abort, or a write to a read-only page), to try the crash path; F10
// ends with exit code 0. Ctrl+C or a termination signal ends with 16.
// --progress N first runs a pretend scan of N lines, redrawing a progress box
// every tenth line, and shows "PROGRESS <N> lines <ms> ms" on row 22.
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/screen.h"
#include "screen/terminal_console.h"
#include "util/interrupt.h"

namespace {

using ac::Screen;

void drawKnownScreen(Screen& s) {
  s.drawMainFrame();
  s.showStatus("Screen demo: every key shows its code; F10 ends");
  s.putText({ac::kAttrText, 3, 2, "Attributes (background x 16 + fg)"});
  s.putText({ac::kAttrText, 3, 40, "Code page 437"});
  char hex[3];
  for (int bg = 0; bg < 16; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      int attr = bg * 16 + fg;
      std::snprintf(hex, sizeof hex, "%02X", attr);
      ac::ScreenText t{static_cast<uint8_t>(attr), static_cast<int16_t>(4 + bg),
                       static_cast<int16_t>(2 + fg * 2), hex};
      s.putText(t);
    }
  for (int code = 0; code < 256; ++code) {
    int row = 4 + code / 32, col = 40 + code % 32;
    s.console().writeNCell(row, col, ac::Cell{static_cast<uint8_t>(code), ac::kAttrText}, 1);
  }
  s.openBox(15, 2, 13, 40, 7, 38);
  s.putChars(15, 42, "A box drawn by openBox");
  s.putChars(17, 42, "F6 cursor  F7/F8 box  F10 end");
  s.putText({ac::kAttrText, 21, 2, "CURSOR hidden"});
}

void pretendScan(Screen& s, long lines) {
  auto start = std::chrono::steady_clock::now();
  s.openBox(15, 2, 9, 20, 5, 40);
  char text[40];
  for (long n = 1; n <= lines; ++n) {
    if (n % 10 == 0 || n == lines) {
      std::snprintf(text, sizeof text, "Reading line %ld", n);
      s.putChars(11, 22, text);
      s.progressStep();
    }
  }
  s.restoreRegion();
  long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
          .count());
  std::string done = "PROGRESS " + std::to_string(lines) + " lines " + std::to_string(ms) + " ms";
  s.putText({ac::kAttrText, 22, 2, done.c_str()});
}

enum class Crash { kNone, kAbort, kFault };

[[noreturn]] void crash(Crash how) {
  if (how == Crash::kFault) {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;
  }
  std::abort();
}

int keyLoop(Screen& s, Crash onF9) {
  static const char* const kShapeNames[] = {"CURSOR hidden", "CURSOR normal", "CURSOR insert"};
  int shape = 0;
  int boxes = 0;
  for (long count = 1;; ++count) {
    int k = s.readKey();
    std::string line = "KEY " + std::to_string(k) + " #" + std::to_string(count);
    line.resize(30, ' ');
    s.putText({ac::kAttrText, 24, 2, line.c_str()});
    switch (k) {
      case -64:  // F6
        shape = (shape + 1) % 3;
        if (shape == 0) {
          s.hideCursor();
        } else {
          s.setCursorShape(shape == 1);
          s.setCursorPos(21, 20);
        }
        s.putText({ac::kAttrText, 21, 2, kShapeNames[shape]});
        break;
      case -65:  // F7
        s.openBox(15, 4, 8, 20, 9, 40);
        s.putChars(12, 30, "A second box");
        ++boxes;
        break;
      case -66:  // F8
        if (boxes > 0) {
          s.restoreRegion();
          --boxes;
        }
        break;
      case -67:  // F9
        if (onF9 != Crash::kNone) crash(onF9);
        break;
      case -68:  // F10
        return 0;
      default: break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  long progressLines = 0;
  Crash onF9 = Crash::kNone;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--progress") == 0 && i + 1 < argc) {
      progressLines = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--f9") == 0 && i + 1 < argc &&
               (std::strcmp(argv[i + 1], "abort") == 0 || std::strcmp(argv[i + 1], "fault") == 0)) {
      onF9 = std::strcmp(argv[++i], "abort") == 0 ? Crash::kAbort : Crash::kFault;
    } else {
      std::fprintf(stderr, "usage: %s [--progress N] [--f9 abort|fault]\n", argv[0]);
      return 2;
    }
  }
  std::string error;
  auto console = ac::TerminalConsole::open(error);
  if (!console) {
    std::fprintf(stderr, "screen_demo: %s\n", error.c_str());
    return 2;
  }
  Screen screen(*console);
  int code = 0;
  try {
    screen.setup();
    ac::installBreakHandlers();
    drawKnownScreen(screen);
    if (progressLines > 0) pretendScan(screen, progressLines);
    code = keyLoop(screen, onF9);
  } catch (const ac::BreakRequested&) {
    ac::ignoreBreakSignals();
    code = 16;
  }
  screen.restoreUserScreen();
  console->restore();
  return code;
}
