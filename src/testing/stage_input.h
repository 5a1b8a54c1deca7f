// The scratch input for the tests of the stages below the run: the run's
// names, a log stream and the line index, scanned as the run scans them,
// without the run's files.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/conversion_setup.h"
#include "engine/lines/line_index.h"
#include "testing/scratch_input.h"

namespace ac::testing {
// A namespace of its own, so that this EngineState and the run's
// (engine_input.h) never meet in one program unnoticed.
inline namespace stages {

struct StageFiles {
  StageFiles() = default;
  ~StageFiles() {
    if (logStream) std::fclose(logStream);
  }
  StageFiles(const StageFiles&) = delete;
  StageFiles& operator=(const StageFiles&) = delete;

  std::string inputFileName, workDirectory, inputPath, workPath;
  FILE* logStream = nullptr;
  LineIndex lineIndex;
};

struct EngineState {
  StageFiles files;
  ConversionSetup setup;
  static int scan(StageFiles& files);
};

using EngineInput = ScratchInput<EngineState>;

}  // namespace stages
}  // namespace ac::testing
