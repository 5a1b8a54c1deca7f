// A marked column of a columnar file.
#pragma once

#include <cstdint>

namespace ac {

// A marked column: first and last character position (1-based, inclusive).
struct ColumnDef {
  int16_t first = 0;
  int16_t last = 0;
};

}  // namespace ac
