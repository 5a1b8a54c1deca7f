// The template store as the screens use it: the run's pieces passed on, and
// a store that could not be written reported in a box.
#pragma once

#include <string>

#include "engine/store/store.h"

namespace ac {
struct ProgramState;
std::string TemplateFilePath(const ProgramState& st, const char* fileName);
void ResetTemplateState(ProgramState& st);
void LoadTemplateDirectory(ProgramState& st);
// False when the store could not be written (the old one stays, the user was
// told) or, for a delete, there is no template `n`.
bool AddTemplate(ProgramState& st, const TemplateEntry& entry, int replaceNumber);
bool DeleteTemplate(ProgramState& st, int n);
// The directory entry of the template in use, or null without one.
const TemplateEntry* loadedTemplate(const ProgramState& st);
// "Template 'Mail Contacts'": the template in use named, for the screens'
// first status; empty without one.
std::string templateInUseText(const ProgramState& st);
// "Template 'Mail Contacts' loaded": the parameter screens' first status.
std::string templateLoadedText(const ProgramState& st);
}  // namespace ac
