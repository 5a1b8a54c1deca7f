#pragma once

#include "engine/core/template_entry.h"

namespace ac {
struct ProgramState;
void TemplateSelection(ProgramState& st, int mode);
int SaveTemplateDialog(ProgramState& st, TemplateEntry& entry);
void SaveTemplate(ProgramState& st);
}  // namespace ac
