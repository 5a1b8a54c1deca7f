// How a screen or a flow ended, for its caller to act on, and how the run's
// end becomes the exit code the host reads.
#pragma once

#include <iosfwd>

#include "engine/core/outcome.h"

namespace ac {

enum class FlowResult {
  kAccepted,      // the user accepted the screen's values
  kEscaped,       // ESC, or the user ended the run
  kViewTooSmall,  // the terminal leaves no room for the screen's view
  kConverted,     // every line was converted
  kFailed,        // an engine step failed: the outcome beside it says how
};

// What the main menu ends the run with: a flow's result and, for kFailed, the
// outcome of the step that failed or stopped the run.
struct FlowEnd {
  FlowResult result = FlowResult::kEscaped;
  Outcome outcome = Outcome::kDone;
  bool operator==(const FlowEnd&) const = default;
};

// The exit code of a run that ends so. The numbers are the outcome table's:
// an accepted or converted run is done, an escaped one cancelled by the user.
int exitCode(const FlowEnd& end);

std::ostream& operator<<(std::ostream& os, FlowResult r);
std::ostream& operator<<(std::ostream& os, const FlowEnd& end);

}  // namespace ac
