#pragma once

namespace ac {
struct ProgramState;
inline constexpr int kHelpTopicCount = 14;
void ShowHelp(ProgramState& st, int topic);
}  // namespace ac
