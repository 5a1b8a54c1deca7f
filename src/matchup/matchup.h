#pragma once

namespace ac {
struct ProgramState;
struct InputField;
struct FieldMatchup;
void buildMatchupList(ProgramState& st);
int matchupScreen(ProgramState& st);  // 0 accepted, 16 ESC
void invalidMatchupBox(ProgramState& st, const InputField& field, const FieldMatchup& target);
int formatPopup(ProgramState& st, int kind);  // the chosen code, 1 without choices, -1 ESC
}  // namespace ac
