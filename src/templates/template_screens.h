// Template Selection (choose, use or delete a stored template) and Save
// Template (name the setup and store it).
#pragma once

#include "engine/core/template_entry.h"
#include "state/flow_result.h"

namespace ac {
struct ProgramState;
void TemplateSelection(ProgramState& st, int mode);
// kAccepted with the name to save under in `entry`; kEscaped gives back the
// name it opened with.
FlowResult SaveTemplateDialog(ProgramState& st, TemplateEntry& entry);
void SaveTemplate(ProgramState& st);
}  // namespace ac
