/*
 * Scans a run's files with local progress and cancellation objects, keeping only the outcome's
 * exit code.
 */
#include "testing/engine_input.h"

#include "engine/core/progress.h"
#include "engine/run/job.h"

namespace ac::testing {

int EngineState::scan(RunFiles& files) {
  QuietProgress quiet;
  NeverCancelled goOn;
  return exitCode(scanInput(files, quiet, goOn).outcome);
}

}  // namespace ac::testing
