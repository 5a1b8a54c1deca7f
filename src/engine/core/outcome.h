// How a step of the engine ended, as a value: the caller decides what to show,
// which tone to sound and which exit code the run ends with.
#pragma once

#include <string>

namespace ac {

enum class Outcome {
  kDone,              // 0: the step ran to its end
  kBadParameters,     // 4
  kInputUnusable,     // 8
  kInputChanged,      // 8: the input file no longer holds what the scan found
  kTemplateMisfit,    // 8: the template was made for another layout
  kOutputFailed,      // 12
  kLogFailed,         // 13
  kSeparatorsTable,   // 14
  kSuffixesTable,     // 15
  kCancelled,         // 16
  kSalutationsTable,  // 17
  kLineIndexFailed,   // 18
  kTemplateMissing,   // 20
  kStoreUnreadable,   // 21
};

// The exit code the host reads for the outcome.
int exitCode(Outcome o);
// What the outcome tells the host, in a few words.
const char* outcomeMeaning(Outcome o);
// The outcome of an exit code; false for a code that has none.
bool outcomeOfExitCode(int code, Outcome& out);

// An outcome with the reason a user is shown (empty when there is nothing to
// say beyond the outcome's meaning).
struct Result {
  Outcome outcome = Outcome::kDone;
  std::string reason;

  bool ok() const { return outcome == Outcome::kDone; }
};

}  // namespace ac
