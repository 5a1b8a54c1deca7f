#include "engine/parse/phone_parser.h"

#include "engine/parse/digits.h"
#include "util/text.h"

namespace ac {

namespace {

// The area code that word `w` of the digit groups gives: itself when it has
// three digits, its last three when it has more, none when fewer.
std::string_view areaFromWord(std::string_view groups, int w) {
  std::string_view g = wordView(groups, w);
  if (g.size() < 3) return {};
  return g.substr(g.size() - 3);
}

}  // namespace

PhoneNumber phoneElements(std::string_view value) {
  const std::string groups = digitsOnly(value);
  const int n = wordCount(groups);
  PhoneNumber e;
  std::string_view area;
  std::string& number = e.number;
  for (int i = 1; i <= n && area.empty() && number.empty(); ++i) {
    const std::string_view g = wordView(groups, i);
    if (n == 1 && g.size() == 3) {
      area = g;
      break;
    }
    const size_t len = g.size();
    if (len == 4) {
      const std::string_view before = wordView(groups, i - 1);
      if (before.size() == 3) {
        number.assign(before).append(g);
        area = areaFromWord(groups, i - 2);
      }
    } else if (len == 7) {
      number.assign(g);
      area = areaFromWord(groups, i - 1);
    } else if (len >= 10) {
      const std::string_view ten = g.substr(len - 10);
      area = ten.substr(0, 3);
      number.assign(ten.substr(3));
    }
  }
  e.area.assign(area);
  return e;
}

bool phonePart(const PhoneNumber& elements, int part, std::string& result) {
  switch (part) {
    case 1: result = elements.area; break;
    case 2: result = elements.number; break;
    default: result.clear(); break;
  }
  return !result.empty();
}

bool parsePhone(std::string_view value, int part, int /*formatCode*/, std::string& result) {
  return phonePart(phoneElements(value), part, result);
}

}  // namespace ac
