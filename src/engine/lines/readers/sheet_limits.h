// Bounds every reader holds a sheet to, so a hostile file costs fixed memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ac {

// Rows past this are refused: line numbers are 32-bit.
inline constexpr uint64_t kMaxSheetRows = 2'147'483'647;
// The widest sheet spreadsheet programs write (column XFD).
inline constexpr size_t kMaxSheetColumns = 16'384;
// A row's text is kept up to this; a row this long is refused as a long line
// after it is written, so what lies past it is never read.
inline constexpr size_t kRowTextCap = size_t{1} << 20;
// Shared strings past this are refused.
inline constexpr uint64_t kMaxSharedStringBytes = uint64_t{1} << 30;

}  // namespace ac
