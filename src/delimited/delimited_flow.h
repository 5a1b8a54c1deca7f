// The delimited flow: its parameter form, the delimited pass and the matchup
// screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/outcome.h"
#include "state/flow_result.h"

namespace ac {
struct ProgramState;

// The values behind the delimited parameters form.
struct DelimitedParameters {
  uint16_t fieldCount = 0;      // the most values the scan found on one line
  int32_t firstDataRecord = 0;  // first line that takes part in the conversion
  int32_t headerRecord = 0;     // 0 = none
  // At most one character each, empty = none; TAB is held as 0x09.
  std::string separator, surround, comment;
  bool operator==(const DelimitedParameters&) const = default;
};

// The delimited flow as the main menu runs it: kAccepted when the file is to
// be converted, kEscaped to come back to the menu.
FlowResult runDelimitedFile(ProgramState& st);
// Splits every record that begins at a line not yet marked skip; marks
// comment records, the lines after a record's first and lines that cannot be
// split. kDone when some record gave a value, else kInputUnusable.
Outcome scanDelimitedFile(ProgramState& st, FILE* log, DelimitedParameters& rec);
// The delimited pass by the form's values (stored in the setup), from
// scratch: after an earlier pass of the run its skip marks are taken back and
// the log is cut back to where the first pass began, so that a refused line
// is logged once. The first data record follows the header record, which is
// checked (see the form's header handling), then scanDelimitedFile runs.
// Its outcome.
Outcome runDelimitedPass(ProgramState& st, DelimitedParameters& rec);
}  // namespace ac
