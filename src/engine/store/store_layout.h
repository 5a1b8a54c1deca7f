// The template record as MLTEMPLS.DAT version 1 lays it out: the targets
// whose matchup records it holds, in their stored order. Older copies of the
// program read and rewrite the same store, so this list stays as it is when
// the catalogue gains a target.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/records.h"

namespace ac {

inline constexpr int kStoredMatchupCount = 43;

// Target numbers 1 to 43, each once.
inline constexpr std::array<int16_t, kStoredMatchupCount> kStoredTargets =
    firstTargets<kStoredMatchupCount>();

// Every stored target must still be in the catalogue.
static_assert(kStoredMatchupCount <= kTargetCount);

}  // namespace ac
