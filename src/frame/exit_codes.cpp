/*
 * Gives the words for an exit code: 2 is answered here, the others go through their Outcome, and
 * an unknown code gets an empty string.
 */
#include "frame/exit_codes.h"

#include "engine/core/outcome.h"

namespace ac {

const char* exitCodeMeaning(int code) {
  if (code == 2) return "standard input and output must be a terminal";
  Outcome o;
  return outcomeOfExitCode(code, o) ? outcomeMeaning(o) : "";
}

}  // namespace ac
