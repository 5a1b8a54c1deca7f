// The key loop shared by the delimited and the columnar parameter forms: the
// columnar form is the delimited one with fewer items and a few keys changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "help/help.h"
#include "screen/menus.h"
#include "state/flow_result.h"

namespace ac {

struct ProgramState;

inline constexpr int kHeaderRecordGroup = 4;
// Field kinds of the two forms' items.
inline constexpr int kNumberKind = 1;
inline constexpr int kCharKind = 2;

// What tells the two forms apart.
struct ParamFormKeys {
  int firstGroup;         // items are the groups firstGroup .. 4, one bar each
  HelpTopic helpTopic;    // F1
  bool tabSetsSeparator;  // TAB puts TAB into item 1; otherwise TAB is typed like any character
  // Groups (bit 1 << group) shown but not editable: an edit there beeps and
  // the status says `lockedWhy`.
  unsigned lockedGroups = 0;
  std::string_view lockedWhy = {};
};

// A character item's value: one character or empty for none (0).
inline std::string charSlot(uint8_t c) { return c ? std::string(1, static_cast<char>(c)) : std::string(); }
inline uint8_t slotChar(const std::string& s) { return s.empty() ? 0 : static_cast<uint8_t>(s[0]); }

// One form item on its own group, selected so that focusGroup highlights it.
FormItem makeFormItem(int group, int row, int width, int kind, int maxLength, std::string* text,
                      int32_t* number);

// 0 when valid, else the group of the first failing item (message shown).
int validateForm(Screen& scr, BarList& list, int32_t lineCount);

// Runs the form until a valid CTRL+ENTER (kAccepted) or ESC (kEscaped). Every
// edit is stored into the item's value at once; the caller keeps or undoes them.
// `status` is shown until the first key.
FlowResult runParamForm(ProgramState& st, BarList& items, const ParamFormKeys& keys,
                        std::string_view status = {});

}  // namespace ac
