// The matchup screen's first notice of the lines the delimited pass refused.
#pragma once

#include <cstdint>
#include <string>

namespace ac {

// "2 lines refused, see the log after the conversion"; empty for none.
std::string refusedLinesNotice(int32_t count);

}  // namespace ac
