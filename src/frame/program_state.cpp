/*
 * Builds the run's state on a console, and destroys it here, where LineIndex is a complete type,
 * as the header's unique_ptr requires.
 */
#include "frame/program_state.h"

#include "engine/line_index.h"

namespace ac {

ProgramState::ProgramState(Console& console) : screen(console) {}

ProgramState::~ProgramState() = default;

}  // namespace ac
