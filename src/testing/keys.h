// Key scripts as tests build them, and the tones the screens answer with.
//
//   using testing::operator+;
//   run(times(3, key::kDown) + std::vector<int>{'1', key::kCtrlEnter});
#pragma once

#include <cstddef>
#include <vector>

#include "screen/virtual_console.h"

namespace ac::testing {

// The three tones a user hears: a key refused, a prompt or a key without
// meaning in a menu, an error message.
inline constexpr VirtualConsole::Tone kRefusedTone{880, 250};
inline constexpr VirtualConsole::Tone kMenuTone{220, 100};
inline constexpr VirtualConsole::Tone kErrorTone{880, 500};

// Key `k` pressed `n` times.
inline std::vector<int> times(int n, int k) { return std::vector<int>(static_cast<size_t>(n), k); }

// One script after the other.
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace ac::testing
