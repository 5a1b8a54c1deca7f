#include "testing/stage_input.h"

#include "engine/core/progress.h"
#include "engine/lines/scan.h"

namespace ac::testing {
inline namespace stages {

// As the run scans: the whole line limit, the run's block size, the log.
int EngineState::scan(StageFiles& files) {
  QuietProgress quiet;
  NeverCancelled goOn;
  return exitCode(scanLines(files.lineIndex, quiet, goOn, kMaxLineCount, kScanBlockBytes, files.logStream).outcome);
}

}  // namespace stages
}  // namespace ac::testing
