/*
 * Loads the parameter file and opens the run's files, turning the first failure into an exit code
 * and a reason kept in ProgramState; at the end it closes the files and gives back the screen and
 * the lists.
 */
#include "frame/startup.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/run/job.h"
#include "engine/run/parameters.h"
#include "state/program_state.h"

namespace ac {

int readParameters(ProgramState& st, int argc, char** argv) {
  if (argc != 2) {
    st.exitReason =
        "one argument, the parameter file, is needed; " + std::to_string(std::max(argc - 1, 0)) + " given";
    return 4;
  }
  Result r = readParameterFile(st.files, argv[1]);
  // Only a failed read is tied to the parameter file's name; reasons from openRunFiles() pass
  // unchanged.
  if (!r.ok()) r.reason = namingParameterFile(r.reason, argv[1]);
  if (r.ok()) r = openRunFiles(st.files);
  st.exitReason = r.reason;
  return exitCode(r.outcome);
}

void shutdown(ProgramState& st) {
  // The log's close is not checked here: the conversion flushed it and said so.
  closeRun(st.files);
  st.screen.restoreUserScreen();
  st.setup.matchupList.destroy();
  st.setup.inputFieldList.destroy();
  st.setup.columnList.destroy();
  st.files.separators.destroy();
  st.files.suffixes.destroy();
  st.files.salutations.destroy();
  st.templates.templateDirectory.destroy();
}

}  // namespace ac
