/*
 * Rebuilds the input field list from the file and carries earlier matches over to it before the
 * matchup screen runs. The old matches and names are copied first, because the build replaces the
 * list they come from. After it, names are compared, matches restored by number, and what was lost
 * is told in one status row.
 */
#include <string>
#include <utility>

#include "engine/fields/header_names.h"
#include "engine/fields/input_fields.h"
#include "engine/fields/refused_lines.h"
#include "matchup/first_status.h"
#include "matchup/matchup.h"
#include "matchup/refused_notice.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "templates/store_session.h"

namespace ac {

// Empty for zero, so that firstStatus leaves the notice out.
std::string droppedMatchesText(int dropped) {
  if (dropped <= 0) return std::string();
  if (dropped == 1) return "1 match dropped: its field is gone";
  return std::to_string(dropped) + " matches dropped: their fields are gone";
}

bool matchInputFields(ProgramState& st, int32_t firstDataRecord, int32_t headerRecord, uint16_t fieldCount,
                      const FieldRenumbering* keep, bool keepByName) {
  st.screen.clearStatus();
  MatchupEntry entry;
  // A template's fields become the file's, as a new setup builds them; they
  // keep the template's matches, kinds and formats by number.
  const bool fromTemplate = st.templates.templateLoaded;
  const KeptMatches kept = keep || fromTemplate ? keepMatches(st.setup) : KeptMatches{};
  const std::vector<std::string> keptNames = namesOf(st.setup.inputFieldList);
  buildInputFieldList(st.files.lineIndex, st.files.logStream, st.setup, firstDataRecord, headerRecord, fieldCount);
  stopOnLineIndexFault(st, headerRecord);
  std::string differs;
  if (fromTemplate && headerRecord > 0) {
    const std::vector<std::string> names = namesOf(st.setup.inputFieldList);
    // Counts fields from 1, with 0 for no difference, hence the n - 1 as index.
    if (const int n = firstDifferentName(names, keptNames)) {
      const size_t at = static_cast<size_t>(n - 1);
      differs = headerDiffersText(n, names[at], keptNames[at]);
    }
  }
  int dropped = 0;
  // With an empty matchup list, keepMatches stays false and nothing is restored.
  if ((keep || fromTemplate) && st.setup.matchupList.count() > 0) {
    entry.keepMatches = true;
    FieldRenumbering byNumber =
        keep ? *keep : renumberByCount(static_cast<int>(kept.fields.size()), st.setup.inputFieldList.count());
    // The caller's numbering is narrowed further here: a match also needs an unchanged field name.
    if (keep && keepByName)
      byNumber = keepSameNames(std::move(byNumber), keptNames, namesOf(st.setup.inputFieldList));
    dropped = restoreMatches(st.setup, kept, byNumber);
  }
  // Marks the template as changed, which makes the screen call SaveTemplate when the matchup is
  // accepted.
  if (fromTemplate && (!differs.empty() || dropped > 0)) st.templates.setupChanged = 1;
  // The lines refused come first: they are lost from the conversion, not just unmatched.
  const std::string refused = refusedLinesNotice(countRefusedLines(st.files.lineIndex));
  stopOnLineIndexFault(st, st.files.lineIndex.lineCount);
  const std::string inUse = fromTemplate ? templateInUseText(st) : std::string();
  entry.status = firstStatus({inUse, refused, differs, droppedMatchesText(dropped)},
                             static_cast<size_t>(Screen::statusRowWidth()), st.files.lineIndex.charset);
  return matchupScreen(st, entry) == FlowResult::kAccepted;
}

}  // namespace ac
