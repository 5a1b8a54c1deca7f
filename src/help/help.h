// The help window: its topic index and paged texts.
#pragma once

#include <cstdint>

namespace ac {
struct ProgramState;

// The help topics, by the numbers the Help Index and the pages know them by.
enum class HelpTopic : int16_t {
  kMainMenu = 1,
  kDelimitedScreen = 2,
  kMatchup = 3,
  kColumnarScreen = 4,
  kNameFormat = 5,
  kCityStateFormat = 6,
  kDateFormat = 7,
  kOverview = 8,
  kFormatOverview = 9,
  kMarkingColumns = 10,
  kMatchupErrors = 11,
  kTemplates = 12,
  kSelectingTemplate = 13,
  kSavingTemplate = 14,
  kParsedFields = 15,
  kPhoneNumbers = 16,
  kPreview = 17,
  kBrowse = 18,
  kHeaderRecord = 19,
  kWorkbooks = 20,
};
inline constexpr int kHelpTopicCount = 20;

// The help window at `topic` (one the catalogue has no page for opens the
// Help Index). Closing it puts back the caller's screen and cursor and drops
// waiting keys.
void ShowHelp(ProgramState& st, HelpTopic topic);
}  // namespace ac
