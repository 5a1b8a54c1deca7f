#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "asciiconv_version.h"
#include "frame/exit_codes.h"
#include "frame/run.h"
#include "screen/terminal_console.h"
#include "util/standard_streams.h"

namespace {

const char kUsage[] =
    "Usage: asciiconv PARAMFILE\n"
    "       asciiconv --help | --version\n"
    "\n"
    "Converts a delimited or columnar ASCII file into the import layout of the\n"
    "mailing-list product, on a full-screen terminal of at least 80 x 25.\n"
    "PARAMFILE holds eight lines: the input file, the work directory, the output\n"
    "(import) file, the log file, the Salutations, Separators and Suffixes name\n"
    "tables, and the program directory that holds the template store.\n"
    "An .xlsx, .xlsm, .ods or .xls workbook is read as a delimited file: one\n"
    "sheet (F3 on the main menu chooses it), a line per row, its cells as the\n"
    "sheet shows them (ZIP codes with their zeros, dates as YYYY-MM-DD).\n"
    "\n"
    "Exit codes: 0 converted; 2 no terminal; 4 bad arguments or parameter file;\n"
    "8 input file; 12 output file; 13 log file; 14 Separators; 15 Suffixes;\n"
    "16 ended by the user; 17 Salutations; 18 line index.\n"
    "\n"
    "See asciiconv(1).\n";

// `--help` and `--version` as the one argument are answered at once, with no
// terminal needed; any other single argument is a parameter file, so the
// host's way of starting us is untouched. -1: not one of them.
int answerInfoRequest(int argc, char** argv) {
  if (argc != 2) return -1;
  const char* text = nullptr;
  if (std::strcmp(argv[1], "--help") == 0) text = kUsage;
  if (std::strcmp(argv[1], "--version") == 0) text = "asciiconv " ASCIICONV_VERSION "\n";
  if (!text) return -1;
  // A reader that has gone (`| head -1`) took all it wanted.
  const int error = ac::putAndFlush(stdout, text);
  if (error == 0 || error == EPIPE) return 0;
  std::fprintf(stderr, "asciiconv: cannot write to standard output\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ac::openClosedStandardStreams();
  ac::ignoreWriteSignals();
  if (int code = answerInfoRequest(argc, argv); code >= 0) return code;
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
  if (!reason.empty()) std::fprintf(stderr, "asciiconv: %s (exit code %d)\n", reason.c_str(), code);
  else if (code != 0 && code != 16)
    std::fprintf(stderr, "asciiconv: %s (exit code %d)\n", ac::exitCodeMeaning(code), code);
  return code & 0xFF;
}
