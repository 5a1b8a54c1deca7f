// The run-wide values of the screens: the engine's state pieces, the screen
// and what the screens remember between uses. Each function takes the piece
// it needs.
#pragma once

#include <string>

#include "engine/core/conversion_setup.h"
#include "engine/run/run_files.h"
#include "engine/store/template_session.h"
#include "screen/screen.h"

namespace ac {

struct ProgramState {
  explicit ProgramState(Console& console) : screen(console) {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  RunFiles files;
  ConversionSetup setup;
  TemplateSession templates;
  Screen screen;

  // Why start-up refused a file, for standard error; empty when the exit
  // code says it all.
  std::string exitReason;

  // The help viewer's remembered index selection.
  int helpIndexChoice = 1;

  // The delimited form guesses the file's layout once a run, for the first
  // new setup it shows.
  bool layoutGuessed = false;
  // And the columnar form its header record.
  bool columnarHeaderGuessed = false;

  // Where the log stood when the run's first delimited pass began, -1 before
  // it: a later pass cuts the log back there.
  long delimitedPassLog = -1;

  // Where the log stood before a workbook's sheet was first scanned, -1 for
  // a text file: another sheet's scan cuts it back there.
  long sheetLog = -1;
};

}  // namespace ac
