// The scratch input with the run's files, for the run's tests and the
// screens'. No console: engine tests link no screen.
#pragma once

#include "engine/core/conversion_setup.h"
#include "engine/run/run_files.h"
#include "engine/store/template_session.h"
#include "testing/scratch_input.h"

namespace ac::testing {

// The pieces of the run that the engine's functions take.
struct EngineState {
  RunFiles files;
  ConversionSetup setup;
  TemplateSession templates;
  static int scan(RunFiles& files);
};

using EngineInput = ScratchInput<EngineState>;

}  // namespace ac::testing
