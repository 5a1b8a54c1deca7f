#include <cstring>

#include "state/program_state.h"
#include "matchup/matchup.h"
#include "engine/records.h"

namespace ac {

void buildMatchupList(ProgramState& st) {
  st.setup.matchupList.destroy();
  for (int row = 0; row < kTargetCount; ++row) {
    const TargetDef& t = TargetCatalogue[row];
    FieldMatchup m;
    std::strncpy(m.targetName, t.name, sizeof m.targetName - 1);
    m.targetNumber = static_cast<int16_t>(row + 1);
    m.inputFieldNumber = 0;
    m.kind = t.kind;
    m.part = t.part;
    m.alwaysAsk = t.alwaysAsk;
    st.setup.matchupList.append(m);
  }
}

}  // namespace ac
