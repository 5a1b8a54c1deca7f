// Signal handling around the terminal back end: the crash reset that gives the
// terminal back when the program dies of a fatal signal, and the requests for
// modified-key reports with their reset across a suspend (Ctrl+Z).
#pragma once

#include <string_view>

namespace ac::term {

// xterm's modifyOtherKeys at level 1 (every key with a meaning of its own
// stays as it was) and back to plain keys.
inline constexpr char kReportModifiedKeys[] = "\x1b[>4;1m";
inline constexpr char kPlainModifiedKeys[] = "\x1b[>4;0m";

// Returns whether the terminal may be asked for modified keys: the Linux
// console would show the request as text.
bool terminalTakesModifiedKeys();

// Writes all of `bytes` to `fd`, retrying after interruptions; safe in a
// signal handler.
void writeAll(int fd, std::string_view bytes);

// Keeps the terminal's modes from `fd`, for the crash reset to put back;
// returns whether they could be read.
bool saveCrashModes(int fd);
// The bytes the crash reset writes to `fd` (cut to what it can hold).
void setCrashResetBytes(std::string_view bytes, int fd);
// Catches the fatal signals: their handler removes the crash file, writes the
// reset bytes, puts back the saved modes and lets the signal go on.
void armCrashReset();
void disarmCrashReset();
// Returns whether the crash reset is armed, that is a terminal is in use.
bool crashResetArmed();

// Wraps curses' own SIGTSTP handler so that the shell gets plain keys while
// the program is stopped, and modified keys are asked for again on resume.
void armSuspendReset();
void disarmSuspendReset();

}  // namespace ac::term
