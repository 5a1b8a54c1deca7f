// Helpers of the city/state/ZIP, telephone and date parsers.
#pragma once

#include <string>
#include <string_view>

namespace ac {

// Every character that is not a digit 0-9 becomes a blank, so digit groups become words.
std::string digitsOnly(std::string_view text);

}  // namespace ac
