#pragma once

#include <optional>
#include <string>

#include "engine/template_entry.h"

namespace ac {
struct ProgramState;
std::string TemplateFilePath(const ProgramState& st, const char* fileName);
void ResetTemplateState(ProgramState& st);
void LoadTemplateDirectory(ProgramState& st);
// part: 0 everything, 1 columns only, 2 matchups and input fields.
void LoadTemplate(ProgramState& st, int n, int part);
// replaceNumber: the number of a template of the same name to replace, or 0.
// False when the store could not be written (the old one stays, the user was
// told). Both leave the directory in memory as the store now holds it, with
// what other instances saved meanwhile.
bool AddTemplate(ProgramState& st, const TemplateEntry& entry, int replaceNumber);
bool DeleteTemplate(ProgramState& st, int n);
// What a rewrite changes in the store as it is on disk at that moment.
struct TemplateStoreChange {
  const TemplateEntry* added = nullptr;  // its data comes from the lists in use
  std::optional<std::string> removedName;  // the template to drop, by name
};
bool RewriteTemplateStore(ProgramState& st, const TemplateStoreChange& change);
void encodeTemplateEntry(const TemplateEntry& e, unsigned char out[kTemplateEntrySize]);
TemplateEntry decodeTemplateEntry(const unsigned char in[kTemplateEntrySize]);
// The size of a template record with the entry's counts and kind (beyond
// 65535 for a setup the 16-bit recordSize cannot describe).
uint32_t templateRecordSize(const TemplateEntry& e);
// Template names in directory order: bytes, with A to Z as a to z; <0, 0, >0.
int compareTemplateNames(const char* a, const char* b);
}  // namespace ac
