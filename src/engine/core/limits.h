// The input's line limit: a line of this many bytes or more refuses the file
// (the scan) or the name table (its loader).
#pragma once

#include <cstddef>

namespace ac {

inline constexpr size_t kLineLimit = 4096;

}  // namespace ac
