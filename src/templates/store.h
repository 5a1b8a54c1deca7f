#pragma once

#include <string>

#include "templates/template_entry.h"

namespace ac {
struct ProgramState;
std::string TemplateFilePath(const ProgramState& st, const char* fileName);
void ResetTemplateState(ProgramState& st);
void LoadTemplateDirectory(ProgramState& st);
// part: 0 everything, 1 columns only, 2 matchups and input fields.
void LoadTemplate(ProgramState& st, int n, int part);
// replaceNumber: the number of a template of the same name to replace, or 0.
void AddTemplate(ProgramState& st, const TemplateEntry& entry, int replaceNumber);
void DeleteTemplate(ProgramState& st, int n);
// false when the store could not be written (the old one stays, the user was told).
bool RewriteTemplateStore(ProgramState& st);
void encodeTemplateEntry(const TemplateEntry& e, unsigned char out[kTemplateEntrySize]);
TemplateEntry decodeTemplateEntry(const unsigned char in[kTemplateEntrySize]);
}  // namespace ac
