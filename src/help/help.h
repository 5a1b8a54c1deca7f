// The help window: its topic index and paged texts.
#pragma once

namespace ac {
struct ProgramState;
inline constexpr int kHelpTopicCount = 14;
// The help window at `topic` (1-14; any other number opens the Help Index).
// Closing it puts back the caller's screen and cursor and drops waiting keys.
void ShowHelp(ProgramState& st, int topic);
}  // namespace ac
