// Helpers of the city/state/ZIP, telephone and date parsers.
#pragma once

#include <string>
#include <string_view>

namespace ac {

// Every character that is not a digit 0-9 becomes a blank, so digit groups become words.
std::string digitsOnly(std::string_view text);

// All the elements that parseCityStateZip takes out of a value, by part (1
// city, 2 state, 3 ZIP code, 0 ZIP4EXT), each stripped; empty where there is
// none. A value feeds up to four targets, so the conversion splits it once.
// With `splitZip4` (ZIP4EXT is matched to the same field) a ZIP+4 code gives
// ZIP its five digits and ZIP4EXT the four; without, ZIP keeps all of it.
struct CityStateZip {
  std::string city, state, zip, zip4;
};
CityStateZip cityStateZipElements(std::string_view value, int formatCode, bool splitZip4 = false);
bool cityStateZipPart(const CityStateZip& elements, int part, std::string& result);

// All the elements that parsePhone takes out of a value: part 1 the area
// code, part 2 the seven-digit number.
struct PhoneNumber {
  std::string area, number;
};
PhoneNumber phoneElements(std::string_view value);
bool phonePart(const PhoneNumber& elements, int part, std::string& result);

}  // namespace ac
