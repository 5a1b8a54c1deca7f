#pragma once

namespace ac {
struct ProgramState;
// Paints the main screen, runs the input scan and the menu loop. Returns the
// run's status: 16 for ESC, 64 after a completed conversion, or an error code.
int mainMenu(ProgramState& st);
}  // namespace ac
