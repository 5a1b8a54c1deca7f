#pragma once

namespace ac {
class Console;
// The whole run on a console, as the host starts it; returns the exit code.
int runProgram(int argc, char** argv, Console& console);
}  // namespace ac
