// F3 on the main menu: the workbook's sheets with their rows, to read
// another one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ac {
struct ProgramState;
// The sheet chosen (0-based), none for ESC. `rows` holds each sheet's rows in
// the workbook's order; the list opens on the sheet in use.
std::optional<size_t> chooseSheet(ProgramState& st, const std::vector<uint64_t>& rows);
}  // namespace ac
