// The matchup screen: database fields matched to the input file's fields.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/records.h"
#include "engine/fields/header_suggest.h"
#include "engine/fields/kept_matches.h"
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
void invalidMatchupBox(ProgramState& st, const InputField& field);
// The chosen code, 1 without choices, -1 ESC. `status` says in the status
// field whose format is asked, when the user did not just pick the field.
int formatPopup(ProgramState& st, FieldKind kind, std::string_view status = {});

// F6: the preview window over the matchup screen. False (after a beep) when
// the file has no line that the conversion takes.
bool previewWindow(ProgramState& st);

// F7: matches from the header names of the unmatched fields, asking for
// formats as the screen does.
SuggestResult suggestMatches(ProgramState& st);

// The end of an accepted form: the input fields built (unless a template
// supplied them), then the matchup screen. True when the matchup was accepted.
// Coming back to the matchup screen, `keep` carries the earlier matches over
// to the rebuilt fields; without it the screen starts with none. With
// `keepByName`, a match stays only where its field's name is unchanged.
bool matchInputFields(ProgramState& st, int32_t firstDataRecord, int32_t headerRecord, uint16_t fieldCount,
                      const FieldRenumbering* keep = nullptr, bool keepByName = false);

// The status that tells how many matches going back cost.
std::string droppedMatchesText(int dropped);
}  // namespace ac
