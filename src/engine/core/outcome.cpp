/*
 * Maps each outcome to its exit code and wording, and an exit code back to an outcome, all from
 * one table. exitCode and outcomeMeaning search it by outcome through rowOf; outcomeOfExitCode
 * searches it by code. Several outcomes share a code, so the way back does not always give the
 * outcome that set out.
 */
#include "engine/core/outcome.h"

#include <iterator>

namespace ac {

namespace {

struct OutcomeRow {
  Outcome outcome;
  int code;
  const char* meaning;
};

// Each Outcome value has its row, and a new one needs a row too, since rowOf answers with the
// first row when it finds none. kDone must therefore stay first.
constexpr OutcomeRow kOutcomes[] = {
    {Outcome::kDone, 0, "the conversion is complete"},
    {Outcome::kBadParameters, 4,
     "the parameter file cannot be used"},
    {Outcome::kInputUnusable, 8,
     "the input file cannot be used (missing, unreadable, empty, or a header record of 4096 bytes or more)"},
    {Outcome::kInputChanged, 8, "the input file changed while the program ran"},
    {Outcome::kTemplateMisfit, 8, "the template does not fit the file"},
    {Outcome::kOutputFailed, 12, "the output file cannot be written"},
    {Outcome::kLogFailed, 13, "the log file cannot be created or written"},
    {Outcome::kSeparatorsTable, 14, "the Separators table cannot be loaded"},
    {Outcome::kSuffixesTable, 15, "the Suffixes table cannot be loaded"},
    {Outcome::kCancelled, 16, "ended by the user"},
    {Outcome::kSalutationsTable, 17, "the Salutations table cannot be loaded"},
    {Outcome::kLineIndexFailed, 18, "the line index could not get its memory or temporary file"},
    {Outcome::kTemplateMissing, 20, "the template is not in the template store"},
    {Outcome::kStoreUnreadable, 21, "the template store cannot be read"},
};

const OutcomeRow& rowOf(Outcome o) {
  for (const OutcomeRow& r : kOutcomes)
    if (r.outcome == o) return r;
  return kOutcomes[0];
}

}  // namespace

int exitCode(Outcome o) { return rowOf(o).code; }

const char* outcomeMeaning(Outcome o) { return rowOf(o).meaning; }

bool outcomeOfExitCode(int code, Outcome& out) {
  for (const OutcomeRow& r : kOutcomes) {
    // The first row with the code wins: 8 gives kInputUnusable, though kInputChanged and
    // kTemplateMisfit also end with 8. For an unknown code `out` is left as it was.
    if (r.code == code) {
      out = r.outcome;
      return true;
    }
  }
  return false;
}

}  // namespace ac
