// The host's import record: the targets its comma-separated fields hold, in
// their order. The host reads records by this layout, so it stays as it is
// when the catalogue gains a target.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/records.h"

namespace ac {

inline constexpr int kImportFieldCount = 43;

// Field n + 1 of a record holds the value of target kImportLayout[n].
inline constexpr std::array<int16_t, kImportFieldCount> kImportLayout = firstTargets<kImportFieldCount>();

// The import field (from 0) that holds target `targetNumber`; -1 for none.
constexpr int importFieldOf(int targetNumber) {
  for (int i = 0; i < kImportFieldCount; ++i)
    if (kImportLayout[static_cast<size_t>(i)] == targetNumber) return i;
  return -1;
}

// Every field's target must be in the catalogue.
static_assert(kImportFieldCount <= kTargetCount);

}  // namespace ac
