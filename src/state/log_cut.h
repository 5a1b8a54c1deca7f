// The run's log cut back to an earlier length, so that a step run again
// (a delimited pass, a sheet's scan) leaves only its new lines.
#pragma once

#include "engine/run/run_files.h"

namespace ac {
// The log as it was `size` bytes into it; a log that cannot be flushed is left.
void cutLogBack(RunFiles& files, long size);
}  // namespace ac
