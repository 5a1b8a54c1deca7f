// Test text made of one piece said many times over (a long value, a row of
// glyphs).
#pragma once

#include <string>
#include <string_view>

namespace ac::testing {

// `piece` `n` times over.
inline std::string repeat(std::string_view piece, int n) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

}  // namespace ac::testing
