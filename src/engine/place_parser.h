// Helpers of the city/state/ZIP, telephone and date parsers.
#pragma once

#include <string>
#include <string_view>

namespace ac {

// Every character that is not a digit 0-9 becomes a blank, so digit groups become words.
std::string digitsOnly(std::string_view text);

// All the elements that parseCityStateZip takes out of a value, by part (1
// city, 2 state, 3 ZIP code), each stripped; empty where there is none. A
// value feeds up to three targets, so the conversion splits it once.
struct CityStateZip {
  std::string city, state, zip;
};
CityStateZip cityStateZipElements(std::string_view value, int formatCode);
bool cityStateZipPart(const CityStateZip& elements, int part, std::string& result);

// All the elements that parsePhone takes out of a value: part 1 the area
// code, part 2 the seven-digit number.
struct PhoneNumber {
  std::string area, number;
};
PhoneNumber phoneElements(std::string_view value);
bool phonePart(const PhoneNumber& elements, int part, std::string& result);

}  // namespace ac
