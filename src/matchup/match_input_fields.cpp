#include <string>

#include "engine/fields/input_fields.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "state/run_stop.h"

namespace ac {

std::string droppedMatchesText(int dropped) {
  if (dropped <= 0) return std::string();
  if (dropped == 1) return "1 match dropped: its field is gone";
  return std::to_string(dropped) + " matches dropped: their fields are gone";
}

bool matchInputFields(ProgramState& st, int32_t firstDataRecord, int32_t headerRecord, uint16_t fieldCount,
                      const FieldRenumbering* keep) {
  st.screen.clearStatus();
  MatchupEntry entry;
  if (!st.templates.templateLoaded) {
    const KeptMatches kept = keep ? keepMatches(st.setup) : KeptMatches{};
    buildInputFieldList(st.files.lineIndex, st.files.logStream, st.setup, firstDataRecord, headerRecord,
                        fieldCount);
    stopOnLineIndexFault(st, headerRecord);
    if (keep && st.setup.matchupList.count() > 0) {
      entry.keepMatches = true;
      entry.status = droppedMatchesText(restoreMatches(st.setup, kept, *keep));
    }
  } else {
    // A template's field list is its own, but its run leaves out the same lines.
    markLinesAboveHeader(st.files.lineIndex, headerRecord);
  }
  return matchupScreen(st, entry) == FlowResult::kAccepted;
}

}  // namespace ac
