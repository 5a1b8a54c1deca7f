/*
 * Words the refused-lines notice, with "line" for exactly 1 and "lines" above it.
 */
#include "matchup/refused_notice.h"

namespace ac {

std::string refusedLinesNotice(int32_t count) {
  if (count <= 0) return std::string();
  return std::to_string(count) + (count == 1 ? " line" : " lines") +
         " refused, see the log after the conversion";
}

}  // namespace ac
