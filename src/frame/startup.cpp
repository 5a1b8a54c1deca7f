#include "frame/startup.h"

#include <cstdio>

#include "engine/line_index.h"
#include "engine/parameters.h"
#include "state/program_state.h"

namespace ac {

int readParameters(ProgramState& st, int argc, char** argv) {
  if (argc != 2) return 4;
  RunFiles& files = st.files;
  Result r = readParameterFile(files, argv[1]);
  if (r.ok()) r = openInputFile(files);
  if (r.ok()) r = createOutputAndLog(files);
  if (r.ok()) r = loadNameTables(files, files.logStream);
  if (!r.ok()) {
    st.exitReason = r.reason;
    return exitCode(r.outcome);
  }
  return exitCode(LineIndexOpen(files));
}

void shutdown(ProgramState& st) {
  if (st.files.lineIndex) LineIndexClose(st.files);
  for (FILE** f : {&st.files.inputStream, &st.files.outputStream, &st.files.logStream}) {
    if (*f) std::fclose(*f);
    *f = nullptr;
  }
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
