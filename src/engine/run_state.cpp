/*
 * RunFiles is constructed and destroyed here because its unique_ptr needs LineIndex complete to
 * delete it.
 */
#include "engine/run_state.h"

#include "engine/line_index.h"

namespace ac {

RunFiles::RunFiles() = default;
RunFiles::~RunFiles() = default;

}  // namespace ac
