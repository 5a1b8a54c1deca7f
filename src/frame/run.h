// The whole run of the full-screen program on a console: start-up, the main
// menu and the one shutdown.
#pragma once

#include <string>

namespace ac {
class Console;
// The whole run on a console, as the host starts it; returns the exit code.
// `reason`, when given, receives why start-up refused a file (or stays empty).
int runProgram(int argc, char** argv, Console& console, std::string* reason = nullptr);
}  // namespace ac
