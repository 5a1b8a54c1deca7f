#include <unistd.h>

#include <cstdio>
#include <string>

#include "frame/exit_codes.h"
#include "frame/run.h"
#include "screen/terminal_console.h"

int main(int argc, char** argv) {
  // The host always starts us on a terminal; without one there is no screen to
  // draw on, so say so before any file is touched.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "asciiconv: standard input and output must be a terminal\n");
    return 2;
  }
  std::string error;
  auto console = ac::TerminalConsole::open(error);
  if (!console) {
    std::fprintf(stderr, "asciiconv: %s\n", error.c_str());
    return 2;
  }
  std::string reason;
  int code = ac::runProgram(argc, argv, *console, &reason);
  console->restore();
  // The screen that showed why is gone now; leave the reason on the terminal.
  if (!reason.empty())
    std::fprintf(stderr, "asciiconv: %s (exit code %d)\n", reason.c_str(), code);
  else if (code != 0 && code != 16)
    std::fprintf(stderr, "asciiconv: %s (exit code %d)\n", ac::exitCodeMeaning(code), code);
  return code & 0xFF;
}
