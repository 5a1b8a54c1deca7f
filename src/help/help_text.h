// The help texts: fixed data reached by topic number or through the Help Index.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "help/help.h"

namespace ac {

// A text block is a run of NUL-terminated lines in one array, ended by an empty
// line (two NULs in a row). A line beginning with LF first gives an empty row;
// the rest of it, if any, is the next row. So "\n" alone is an empty row.
using HelpBlock = const char*;

// A page shows its blocks one after another. Pages may be shared by topics:
// a topic reaches its later pages through `next`.
struct HelpPage {
  std::span<const HelpBlock> blocks;
  const HelpPage* next = nullptr;
};

struct HelpIndexEntry {
  HelpTopic topic;
  const char* title;
};

// Everything the viewer shows; tests replace pages to try the viewer's limits.
struct HelpCatalogue {
  std::array<const HelpPage*, kHelpTopicCount> topics{};  // topic n at [n - 1]
  std::span<const HelpIndexEntry> index;

  const HelpPage* firstPage(HelpTopic topic) const { return topics[static_cast<size_t>(topic) - 1]; }
};

// The texts built into the program.
const HelpCatalogue& helpCatalogue();

// The screen rows of one block, in order, as the viewer lays them out.
std::vector<std::string_view> blockRows(HelpBlock block);

// The viewer over another catalogue; ShowHelp(st, topic) uses helpCatalogue().
void ShowHelp(ProgramState& st, HelpTopic topic, const HelpCatalogue& texts);

}  // namespace ac
