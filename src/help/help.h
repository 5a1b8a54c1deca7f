// The help window: its topic index and paged texts.
#pragma once

namespace ac {
struct ProgramState;
inline constexpr int kHelpTopicCount = 19;
// The topics added to the first fourteen that screens open by number.
inline constexpr int kHelpPreview = 17, kHelpBrowse = 18, kHelpHeaderRecord = 19;
// The help window at `topic` (1-19; any other number opens the Help Index).
// Closing it puts back the caller's screen and cursor and drops waiting keys.
void ShowHelp(ProgramState& st, int topic);
}  // namespace ac
