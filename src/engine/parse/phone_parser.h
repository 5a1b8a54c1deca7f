// The telephone parser: the area code and the seven-digit number of a value,
// found among its digit groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ac {

// A phone field has one format, which takes any layout of the digits: it has
// no popup, and the code is what its input field stores.
namespace format {
inline constexpr int16_t kPhoneAny = 1;
}  // namespace format

// All the elements that parsePhone takes out of a value: part::kAreaCode the
// area code, part::kNumber the seven-digit number.
struct PhoneNumber {
  std::string area, number;
};
PhoneNumber phoneElements(std::string_view value);
// The same into `e`, whose strings keep their room from value to value.
void phoneElements(std::string_view value, PhoneNumber& e);
// The element of `part` in `elements`; empty where there is none.
std::string_view phonePart(const PhoneNumber& elements, int part);
// True when `elements` hold the element of `part`, which goes to `result`.
bool phonePart(const PhoneNumber& elements, int part, std::string& result);
// The element of `part` in `value` in `result`; false when there is none.
bool parsePhone(std::string_view value, int part, int formatCode, std::string& result);

}  // namespace ac
