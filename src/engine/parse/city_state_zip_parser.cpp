#include "engine/parse/city_state_zip_parser.h"

#include <algorithm>

#include "engine/parse/digits.h"
#include "engine/parse/name_parser.h"
#include "util/text.h"

namespace ac {

namespace {

// Five digits, a hyphen, four digits.
bool isZipPlus4(std::string_view zip) {
  return zip.size() == 10 && zip[5] == '-' && digits(zip.substr(0, 5), 5, 5) && digits(zip.substr(6), 4, 4);
}

}  // namespace

const CityStateZipFormat* findCityStateZipFormat(int formatCode) {
  for (const CityStateZipFormat& f : kCityStateZipFormats)
    if (f.code == formatCode) return &f;
  return nullptr;
}

CityStateZip cityStateZipElements(std::string_view value, int formatCode, bool splitZip4) {
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  std::string copy = spaceAfterPunctuation(value);
  CityStateZip e;
  std::string zip;
  const int words = wordCount(copy);
  std::string_view last = wordView(copy, words);
  if (std::any_of(last.begin(), last.end(), isDigit)) {
    zip.assign(last);
    eraseWords(copy, words, 1);
  }
  dropCommasAndPeriods(copy);
  trimBlanks(copy);
  const int n = wordCount(copy);
  const CityStateZipFormat* format = findCityStateZipFormat(formatCode);
  if (!format) return e;
  // Only the formats that give a ZIP code give ZIP4EXT one.
  if (splitZip4 && format->zip && isZipPlus4(zip)) {
    e.zip4 = zip.substr(6);
    zip.resize(5);
  }

  if (format->city) {
    if (n > 1) {
      e.state = wordView(copy, n);
      eraseWords(copy, n, 1);
    }
    e.city = std::move(copy);
  } else {
    e.state = std::move(copy);
  }
  if (format->zip) e.zip = std::move(zip);
  // The city keeps the blanks between its words; only its ends are stripped.
  trimBlanks(e.city);
  return e;
}

bool cityStateZipPart(const CityStateZip& elements, int part, std::string& result) {
  switch (part) {
    case 1: result = elements.city; break;
    case 2: result = elements.state; break;
    case 3: result = elements.zip; break;
    case 0: result = elements.zip4; break;
    default: result.clear(); break;
  }
  return !result.empty();
}

bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result,
                       bool splitZip4) {
  return cityStateZipPart(cityStateZipElements(value, formatCode, splitZip4), part, result);
}

}  // namespace ac
