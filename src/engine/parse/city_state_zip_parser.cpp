#include "engine/parse/city_state_zip_parser.h"

#include <algorithm>

#include "engine/parse/digits.h"
#include "engine/parse/name_parser.h"
#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

// Five digits, a hyphen, four digits.
bool isZipPlus4(std::string_view zip) {
  return zip.size() == 10 && zip[5] == '-' && digits(zip.substr(0, 5), 5, 5) && digits(zip.substr(6), 4, 4);
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A9A and 9A9: the halves of a Canadian postal code.
bool isPostalHalf(std::string_view w, bool letterFirst) {
  if (w.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if ((i % 2 == 0) == letterFirst ? !isLetter(w[i]) : !isDigit(w[i])) return false;
  return true;
}

// The names of the US states, DC and the territories, and of the Canadian
// provinces and territories, as their words compare (upper case, periods and
// commas as blanks).
constexpr const char* kStateNames[] = {"ALABAMA",
                                       "ALASKA",
                                       "ARIZONA",
                                       "ARKANSAS",
                                       "CALIFORNIA",
                                       "COLORADO",
                                       "CONNECTICUT",
                                       "DELAWARE",
                                       "FLORIDA",
                                       "GEORGIA",
                                       "HAWAII",
                                       "IDAHO",
                                       "ILLINOIS",
                                       "INDIANA",
                                       "IOWA",
                                       "KANSAS",
                                       "KENTUCKY",
                                       "LOUISIANA",
                                       "MAINE",
                                       "MARYLAND",
                                       "MASSACHUSETTS",
                                       "MICHIGAN",
                                       "MINNESOTA",
                                       "MISSISSIPPI",
                                       "MISSOURI",
                                       "MONTANA",
                                       "NEBRASKA",
                                       "NEVADA",
                                       "NEW HAMPSHIRE",
                                       "NEW JERSEY",
                                       "NEW MEXICO",
                                       "NEW YORK",
                                       "NORTH CAROLINA",
                                       "NORTH DAKOTA",
                                       "OHIO",
                                       "OKLAHOMA",
                                       "OREGON",
                                       "PENNSYLVANIA",
                                       "RHODE ISLAND",
                                       "SOUTH CAROLINA",
                                       "SOUTH DAKOTA",
                                       "TENNESSEE",
                                       "TEXAS",
                                       "UTAH",
                                       "VERMONT",
                                       "VIRGINIA",
                                       "WASHINGTON",
                                       "WEST VIRGINIA",
                                       "WISCONSIN",
                                       "WYOMING",
                                       "DISTRICT OF COLUMBIA",
                                       "PUERTO RICO",
                                       "GUAM",
                                       "AMERICAN SAMOA",
                                       "NORTHERN MARIANA ISLANDS",
                                       "VIRGIN ISLANDS",
                                       "U S VIRGIN ISLANDS",
                                       "ALBERTA",
                                       "BRITISH COLUMBIA",
                                       "MANITOBA",
                                       "NEW BRUNSWICK",
                                       "NEWFOUNDLAND AND LABRADOR",
                                       "NEWFOUNDLAND",
                                       "NOVA SCOTIA",
                                       "ONTARIO",
                                       "PRINCE EDWARD ISLAND",
                                       "QUEBEC",
                                       "QU\xC3\x89"
                                       "BEC",
                                       "SASKATCHEWAN",
                                       "NORTHWEST TERRITORIES",
                                       "NUNAVUT",
                                       "YUKON"};

// The countries a list may write after the ZIP code, their words joined.
constexpr const char* kCountries[] = {"USA", "US", "UNITEDSTATES", "CANADA"};

std::string compareForm(std::string_view text) {
  std::string t(text);
  for (char& c : t) {
    if (c == ',' || c == '.') c = ' ';
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  upperLatinUtf8(t);
  return t;
}

// Where the text's last `k` words begin, as a byte offset.
size_t startOfLastWords(std::string_view text, int k) {
  const int n = wordCount(text);
  return static_cast<size_t>(wordView(text, n - k + 1).data() - text.data());
}

// A country after the ZIP code is no part of the compound: USA, U.S.A.,
// United States, Canada.
void dropTrailingCountry(std::string& copy) {
  const std::string form = compareForm(copy);
  const int n = wordCount(form);
  for (int k = 1; k <= 3 && k < n; ++k) {
    const std::string joined = joinWords(form.substr(startOfLastWords(form, k)), 0, ' ');
    if (std::find(std::begin(kCountries), std::end(kCountries), joined) == std::end(kCountries)) continue;
    const std::string_view before = wordView(copy, n - k);
    if (std::none_of(before.begin(), before.end(), isDigit)) return;
    copy.resize(startOfLastWords(copy, k));
    while (!copy.empty() && (copy.back() == ' ' || copy.back() == ',')) copy.pop_back();
    return;
  }
}

// Takes the ZIP code off the end: a Canadian postal code (A9A 9A9, written
// with one blank), else a last word with a digit, nine digits as ZIP+4.
std::string takeZip(std::string& copy) {
  const int n = wordCount(copy);
  const std::string_view last = wordView(copy, n);
  if (n >= 2 && isPostalHalf(wordView(copy, n - 1), true) && isPostalHalf(last, false)) {
    std::string zip = std::string(wordView(copy, n - 1)) + ' ' + std::string(last);
    eraseWords(copy, n - 1, 2);
    return zip;
  }
  if (std::none_of(last.begin(), last.end(), isDigit)) return {};
  std::string zip(last);
  eraseWords(copy, n, 1);
  if (zip.size() == 6 && isPostalHalf(std::string_view(zip).substr(0, 3), true) &&
      isPostalHalf(std::string_view(zip).substr(3), false))
    zip.insert(3, 1, ' ');
  else if (digits(zip, 9, 9)) zip.insert(5, 1, '-');
  return zip;
}

// The words of the state where they end `copy` (a state name, the longest
// that fits, or a dotted D.C.), when they stand before a ZIP code or after a
// comma: their byte offset, or npos.
size_t stateNameAt(const std::string& copy, bool afterZip) {
  const std::string form = compareForm(copy);
  const int n = wordCount(form);
  size_t at = std::string::npos;
  int longest = 0;
  for (const char* name : kStateNames) {
    const int k = wordCount(name);
    if (k <= longest || k > n) continue;
    const size_t from = startOfLastWords(form, k);
    if (joinWords(form.substr(from), 1, ' ') != name) continue;
    longest = k;
    at = from;
  }
  // D.C. and N.C. are two words of a letter and a period here.
  if (at == std::string::npos && n >= 2) {
    const std::string_view a = wordView(copy, n - 1), b = wordView(copy, n);
    if (a.size() == 2 && isLetter(a[0]) && a[1] == '.' && isLetter(b[0]) &&
        (b.size() == 1 || (b.size() == 2 && b[1] == '.')))
      at = startOfLastWords(copy, 2);
  }
  if (at == std::string::npos || afterZip) return at;
  const size_t comma = copy.find_last_not_of(' ', at == 0 ? 0 : at - 1);
  return at > 0 && comma != std::string::npos && copy[comma] == ',' ? at : std::string::npos;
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
  dropTrailingCountry(copy);
  std::string zip = takeZip(copy);
  while (!copy.empty() && (copy.back() == ' ' || copy.back() == ',')) copy.pop_back();
  // A state written out, or dotted, as the user's list has it.
  std::string stateName;
  if (const size_t at = stateNameAt(copy, !zip.empty()); at != std::string::npos) {
    stateName = copy.substr(at);
    copy.resize(at);
    if (stateName.find('.') != std::string::npos && wordCount(stateName) == 2) {
      stateName.erase(std::remove(stateName.begin(), stateName.end(), ' '), stateName.end());
    }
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

  if (!stateName.empty() && (format->city || n == 0)) {
    e.state = std::move(stateName);
    if (format->city) e.city = std::move(copy);
  } else if (!stateName.empty()) {
    // Without a city the state is all that the value holds before its ZIP code.
    copy += ' ' + stateName;
    dropCommasAndPeriods(copy);
    trimBlanks(copy);
    e.state = std::move(copy);
  } else if (format->city) {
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
