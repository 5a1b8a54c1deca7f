// The city/state/ZIP parser: the table of its formats (what the format popup
// lists, what the help says of each, which elements the parser takes), and
// one value split into its city, state, ZIP code and ZIP+4 extension by the
// field's format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/records.h"

namespace ac {

struct CityStateZipFormat {
  int16_t code;             // what the input field stores
  const char* label;        // the format popup's line and the help's name
  const char* description;  // what the help says it takes
  bool city;                // the words before the state are the city
  bool zip;                 // a last word with a digit is the ZIP code
  bool zipFirst = false;    // the ZIP code leads and the city follows; no state
};

// The city/state/ZIP formats' codes as input fields store them.
namespace format {
inline constexpr int16_t kCityStZip = 1, kCitySt = 2, kStateZip = 3, kZipCity = 4;
}  // namespace format

// In the popup's order. A new format is a row here and its code.
inline constexpr CityStateZipFormat kCityStateZipFormats[] = {
    {format::kCityStZip, "City ST ZIPCODE", "the city, the state and the ZIP code", true, true},
    {format::kCitySt, "City ST", "the city and the state; a ZIP code is not taken", true, false},
    {format::kStateZip, "State ZIPCODE", "the state and the ZIP code, no city", false, true},
    {format::kZipCity, "ZIPCODE City", "the ZIP code before the city, no state", true, true, true},
};

// The row of `formatCode`, or nullptr for a code no row has.
const CityStateZipFormat* findCityStateZipFormat(int formatCode);

// All the elements that parseCityStateZip takes out of a value, by part
// (part::kCity, kState, kZip, kZip4Ext), each stripped; empty where there is
// none. A value feeds up to four targets, so the conversion splits it once.
// With `splitZip4` (ZIP4EXT is matched to the same field) a ZIP+4 code gives
// ZIP its five digits and ZIP4EXT the four; without, ZIP keeps all of it.
struct CityStateZip {
  std::string city, state, zip, zip4;
};
CityStateZip cityStateZipElements(std::string_view value, int formatCode, bool splitZip4 = false);
// The working copy of a value and its words, kept by a caller that splits
// many values so that each one reuses the space of the last.
struct CityStateZipScratch {
  struct Word {
    size_t begin, end;
  };
  std::string copy;
  std::vector<Word> words;
  std::vector<size_t> inserted;  // where the copy has a blank the value has not, in order
};
// As above, into `elements` (whose strings keep their space) with `scratch`.
void cityStateZipElements(std::string_view value, int formatCode, bool splitZip4,
                          CityStateZipScratch& scratch, CityStateZip& elements);
// The element of `part` in `elements`; empty where there is none.
std::string_view cityStateZipPart(const CityStateZip& elements, int part);
// True when `elements` hold the element of `part`, which goes to `result`.
bool cityStateZipPart(const CityStateZip& elements, int part, std::string& result);
// The element of `part` in `value`, stripped, in `result`; false when there is
// none. part::kZip4Ext gets the four digits of a ZIP+4 code only with
// `splitZip4`.
bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result,
                       bool splitZip4 = false);

}  // namespace ac
