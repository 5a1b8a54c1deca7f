#include "engine/lines/readers/cell_text.h"

#include <cstdio>

namespace ac {

struct NumberFormat::Compiled {};

NumberFormat NumberFormat::compile(int, std::string_view) { return {}; }

bool NumberFormat::isDate() const { return false; }

void NumberFormat::appendText(double value, DateSystem, std::string& out) const {
  out += generalNumberText(value);
}

std::string generalNumberText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::string serialDateText(double, DateSystem, bool) { return {}; }

std::string decodeCellEscapes(std::string_view text) { return std::string(text); }

}  // namespace ac
