/*
 * Fills the program state's matchup list with fresh, unmatched targets.
 */
#include "engine/core/records.h"
#include "matchup/matchup.h"
#include "state/program_state.h"

namespace ac {

void buildMatchupList(ProgramState& st) { buildFreshMatchups(st.setup.matchupList); }

}  // namespace ac
