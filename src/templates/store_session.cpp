#include "templates/store_session.h"

#include "state/program_state.h"

namespace ac {

namespace {

constexpr char kWriteFailed[] = "Template store could not be written.  Press any key to continue.";

void reportWriteFailure(ProgramState& st) {
  Screen& scr = st.screen;
  scr.beep(kToneError);
  scr.messageBox(kWriteFailed);
  scr.flushKeys();
  scr.readKey();
  scr.restoreRegion();
}

}  // namespace

std::string TemplateFilePath(const ProgramState& st, const char* fileName) {
  return TemplateFilePath(st.files.programPath, fileName);
}

void ResetTemplateState(ProgramState& st) { ResetTemplateState(st.templates); }

void LoadTemplateDirectory(ProgramState& st) { LoadTemplateDirectory(st.templates, st.files.programPath); }

void LoadTemplate(ProgramState& st, int n, int part) {
  LoadTemplate(st.templates, st.setup, st.files.programPath, n, part);
}

void AddTemplate(ProgramState& st, const TemplateEntry& entry, int replaceNumber) {
  if (!AddTemplate(st.templates, st.setup, st.files.programPath, entry, replaceNumber)) reportWriteFailure(st);
}

void DeleteTemplate(ProgramState& st, int n) {
  if (!DeleteTemplate(st.templates, st.setup, st.files.programPath, n)) reportWriteFailure(st);
}

bool RewriteTemplateStore(ProgramState& st) {
  if (RewriteTemplateStore(st.templates, st.setup, st.files.programPath)) return true;
  reportWriteFailure(st);
  return false;
}

}  // namespace ac
