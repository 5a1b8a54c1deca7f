/*
 * Passes the pieces of ProgramState on to the template functions that take them one by one, and
 * words the status texts for the template in use. When a write fails, AddTemplate and
 * DeleteTemplate show a box and wait for a key before they return false.
 */
#include "templates/store_session.h"

#include <cstring>

#include "state/program_state.h"

namespace ac {

namespace {

constexpr char kWriteFailed[] = "Template store could not be written.  Press any key to continue.";

void reportWriteFailure(ProgramState& st) {
  Screen& scr = st.screen;
  scr.beep(kToneError);
  scr.messageBox(kWriteFailed);
  // Keys typed before the box appeared must not dismiss it unread.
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

bool AddTemplate(ProgramState& st, const TemplateEntry& entry, int replaceNumber) {
  if (AddTemplate(st.templates, st.setup, st.files.programPath, entry, replaceNumber)) return true;
  reportWriteFailure(st);
  return false;
}

bool DeleteTemplate(ProgramState& st, int n) {
  // A number without a template ends here; passed on, its failure would be reported as a failed
  // write.
  if (n < 1 || !st.templates.templateDirectory.itemAt(n)) return false;
  if (DeleteTemplate(st.templates, st.setup, st.files.programPath, n)) return true;
  reportWriteFailure(st);
  return false;
}

const TemplateEntry* loadedTemplate(const ProgramState& st) {
  return st.templates.templateLoaded ? st.templates.templateDirectory.itemAt(st.templates.selectedTemplate)
                                     : nullptr;
}

std::string templateInUseText(const ProgramState& st) {
  const TemplateEntry* t = loadedTemplate(st);
  // A name may fill its whole array without a closing zero, so strnlen bounds the read.
  const std::string name = t ? std::string(t->name, strnlen(t->name, sizeof t->name)) : std::string();
  // The save dialog refuses an empty name: such an entry names nothing.
  return name.empty() ? name : "Template '" + name + "'";
}

std::string templateLoadedText(const ProgramState& st) {
  const std::string named = templateInUseText(st);
  return named.empty() ? named : named + " loaded";
}

}  // namespace ac
