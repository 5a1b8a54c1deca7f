#include "state/flow_result.h"

#include <ostream>

namespace ac {

namespace {

// A view that does not fit sends its caller back and never ends a run; should
// it reach the host, it keeps the number the screens always gave it.
constexpr int kViewTooSmallCode = 32;

const char* nameOf(FlowResult r) {
  switch (r) {
    case FlowResult::kAccepted: return "accepted";
    case FlowResult::kEscaped: return "escaped";
    case FlowResult::kViewTooSmall: return "view too small";
    case FlowResult::kConverted: return "converted";
    case FlowResult::kFailed: return "failed";
  }
  return "?";
}

}  // namespace

int exitCode(const FlowEnd& end) {
  switch (end.result) {
    case FlowResult::kAccepted:
    case FlowResult::kConverted: return exitCode(Outcome::kDone);
    case FlowResult::kEscaped: return exitCode(Outcome::kCancelled);
    case FlowResult::kViewTooSmall: return kViewTooSmallCode;
    case FlowResult::kFailed: return exitCode(end.outcome);
  }
  return exitCode(end.outcome);
}

std::ostream& operator<<(std::ostream& os, FlowResult r) { return os << nameOf(r); }

std::ostream& operator<<(std::ostream& os, const FlowEnd& end) {
  os << end.result;
  if (end.result == FlowResult::kFailed) os << " (exit code " << exitCode(end.outcome) << ")";
  return os;
}

}  // namespace ac
