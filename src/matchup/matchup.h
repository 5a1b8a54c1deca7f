// The matchup screen: database fields matched to the input file's fields.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/fields/header_suggest.h"
#include "state/flow_result.h"

namespace ac {
struct ProgramState;
struct InputField;
struct FieldMatchup;
void buildMatchupList(ProgramState& st);
// How the matchup screen opens: with fresh targets, or, coming back to it,
// with the matches it had and a status that says what was lost.
struct MatchupEntry {
  bool keepMatches = false;
  std::string status;
};
FlowResult matchupScreen(ProgramState& st, const MatchupEntry& entry = {});  // kAccepted or kEscaped
void invalidMatchupBox(ProgramState& st, const InputField& field, const FieldMatchup& target);
// The chosen code, 1 without choices, -1 ESC. `status` says in the status
// field whose format is asked, when the user did not just pick the field.
int formatPopup(ProgramState& st, FieldKind kind, std::string_view status = {});

// F6: the preview window over the matchup screen. False (after a beep) when
// the file has no line that the conversion takes.
bool previewWindow(ProgramState& st);

// F7: matches from the header names of the unmatched fields, asking for
// formats as the screen does.
SuggestResult suggestMatches(ProgramState& st);
}  // namespace ac
