#include "engine/parse/city_state_zip_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parse/digits.h"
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

// The names of the US states, DC and the territories, with their codes, and
// of the Canadian provinces and territories, as their words compare (upper
// case, periods and commas as blanks).
struct StateName {
  std::string_view name;
  std::string_view usCode;  // empty for a Canadian one
};
constexpr StateName kStateNames[] = {
    {"ALABAMA", "AL"},
    {"ALASKA", "AK"},
    {"ARIZONA", "AZ"},
    {"ARKANSAS", "AR"},
    {"CALIFORNIA", "CA"},
    {"COLORADO", "CO"},
    {"CONNECTICUT", "CT"},
    {"DELAWARE", "DE"},
    {"FLORIDA", "FL"},
    {"GEORGIA", "GA"},
    {"HAWAII", "HI"},
    {"IDAHO", "ID"},
    {"ILLINOIS", "IL"},
    {"INDIANA", "IN"},
    {"IOWA", "IA"},
    {"KANSAS", "KS"},
    {"KENTUCKY", "KY"},
    {"LOUISIANA", "LA"},
    {"MAINE", "ME"},
    {"MARYLAND", "MD"},
    {"MASSACHUSETTS", "MA"},
    {"MICHIGAN", "MI"},
    {"MINNESOTA", "MN"},
    {"MISSISSIPPI", "MS"},
    {"MISSOURI", "MO"},
    {"MONTANA", "MT"},
    {"NEBRASKA", "NE"},
    {"NEVADA", "NV"},
    {"NEW HAMPSHIRE", "NH"},
    {"NEW JERSEY", "NJ"},
    {"NEW MEXICO", "NM"},
    {"NEW YORK", "NY"},
    {"NORTH CAROLINA", "NC"},
    {"NORTH DAKOTA", "ND"},
    {"OHIO", "OH"},
    {"OKLAHOMA", "OK"},
    {"OREGON", "OR"},
    {"PENNSYLVANIA", "PA"},
    {"RHODE ISLAND", "RI"},
    {"SOUTH CAROLINA", "SC"},
    {"SOUTH DAKOTA", "SD"},
    {"TENNESSEE", "TN"},
    {"TEXAS", "TX"},
    {"UTAH", "UT"},
    {"VERMONT", "VT"},
    {"VIRGINIA", "VA"},
    {"WASHINGTON", "WA"},
    {"WEST VIRGINIA", "WV"},
    {"WISCONSIN", "WI"},
    {"WYOMING", "WY"},
    {"DISTRICT OF COLUMBIA", "DC"},
    {"PUERTO RICO", "PR"},
    {"GUAM", "GU"},
    {"AMERICAN SAMOA", "AS"},
    {"NORTHERN MARIANA ISLANDS", "MP"},
    {"VIRGIN ISLANDS", "VI"},
    {"U S VIRGIN ISLANDS", "VI"},
    {"UNITED STATES VIRGIN ISLANDS", "VI"},
    {"ALBERTA", ""},
    {"BRITISH COLUMBIA", ""},
    {"MANITOBA", ""},
    {"NEW BRUNSWICK", ""},
    {"NEWFOUNDLAND AND LABRADOR", ""},
    {"NEWFOUNDLAND", ""},
    {"NOVA SCOTIA", ""},
    {"ONTARIO", ""},
    {"PRINCE EDWARD ISLAND", ""},
    {"QUEBEC", ""},
    {"QU\xC3\x89"
     "BEC",
     ""},
    {"SASKATCHEWAN", ""},
    {"NORTHWEST TERRITORIES", ""},
    {"NUNAVUT", ""},
    {"YUKON", ""},
};

// The US state codes, DC's, the territories' and the armed forces'.
constexpr std::string_view kUsStateCodes[] = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN", "IA",
    "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ",
    "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT",
    "VA", "WA", "WV", "WI", "WY", "DC", "AS", "GU", "MP", "PR", "VI", "AA", "AE", "AP"};
// The states whose ZIP codes start with two zeros, and with one.
constexpr std::string_view kTwoZeroStates[] = {"PR", "VI"};
constexpr std::string_view kOneZeroStates[] = {"CT", "MA", "ME", "NH", "NJ", "RI", "VT", "AE"};

// Each state name's words, its last first: a value is compared from its end.
constexpr size_t kMostNameWords = 4;
struct StateNameWords {
  int count = 0;
  std::array<std::string_view, kMostNameWords> fromLast{};
};
constexpr auto kStateNameWords = [] {
  std::array<StateNameWords, std::size(kStateNames)> all{};
  for (size_t i = 0; i < all.size(); ++i) {
    std::string_view name = kStateNames[i].name;
    for (;;) {
      const size_t blank = name.rfind(' ');
      all[i].fromLast[static_cast<size_t>(all[i].count++)] = name.substr(blank + 1);
      if (blank == std::string_view::npos) break;
      name = name.substr(0, blank);
    }
  }
  return all;
}();

constexpr size_t kLongestNameWord = [] {
  size_t longest = 0;
  for (const StateNameWords& n : kStateNameWords)
    for (int w = 0; w < n.count; ++w) longest = std::max(longest, n.fromLast[static_cast<size_t>(w)].size());
  return longest;
}();

// The state names by the length of their last word, in table order within
// one length: most values end in a word of a length few names or none have.
struct NamesByLastWord {
  std::array<uint8_t, std::size(kStateNames)> order{};
  std::array<uint8_t, kLongestNameWord + 2> start{};  // names of length L: order[start[L] .. start[L + 1])
};
constexpr NamesByLastWord kNamesByLastWord = [] {
  NamesByLastWord by{};
  std::array<size_t, kLongestNameWord + 2> count{};
  for (const StateNameWords& n : kStateNameWords) ++count[n.fromLast[0].size() + 1];
  for (size_t l = 1; l < count.size(); ++l) count[l] += count[l - 1];
  for (size_t l = 0; l < count.size(); ++l) by.start[l] = static_cast<uint8_t>(count[l]);
  for (size_t i = 0; i < kStateNameWords.size(); ++i)
    by.order[count[kStateNameWords[i].fromLast[0].size()]++] = static_cast<uint8_t>(i);
  return by;
}();

// The countries a list may write after the ZIP code, their words joined: the
// first few after a ZIP code at the end, all of them after the city of a ZIP
// code first.
constexpr std::string_view kCountries[] = {"USA",
                                           "US",
                                           "UNITEDSTATES",
                                           "CANADA",
                                           "GERMANY",
                                           "DEUTSCHLAND",
                                           "FRANCE",
                                           "NETHERLANDS",
                                           "NEDERLAND",
                                           "AUSTRIA",
                                           "\xC3\x96STERREICH",
                                           "SWITZERLAND",
                                           "SCHWEIZ",
                                           "BELGIUM",
                                           "ITALY",
                                           "SPAIN",
                                           "ESPA\xC3\x91"
                                           "A",
                                           "UNITEDKINGDOM",
                                           "UK"};
constexpr size_t kCountriesAfterZip = 4;
constexpr size_t kLongestCountry = 13;

bool isPunctuation(char c) { return c == ',' || c == '.'; }
bool hasDigit(std::string_view w) { return std::any_of(w.begin(), w.end(), isDigit); }

using Word = CityStateZipScratch::Word;

// The value with a blank after each period or comma that has none, and its
// words: every period or comma of it ends a word, and one of them alone is a
// word that the compare form (periods and commas as blanks) does not have.
void workingCopy(std::string_view value, CityStateZipScratch& s) {
  std::string& copy = s.copy;
  copy.resize(value.size() * 2);
  s.inserted.clear();
  size_t o = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    copy[o++] = value[i];
    if (isPunctuation(value[i]) && i + 1 < value.size() && value[i + 1] != ' ') {
      s.inserted.push_back(o);
      copy[o++] = ' ';
    }
  }
  copy.resize(o);
  s.words.clear();
  for (size_t i = 0; i < o;) {
    while (i < o && isWordBreak(copy[i])) ++i;
    if (i == o) break;
    const size_t begin = i;
    while (i < o && !isWordBreak(copy[i])) ++i;
    s.words.push_back({begin, i});
  }
}

// The text of the value that the copy holds at [begin, end): the value as
// written, without the blanks the copy put in.
std::string_view asWritten(std::string_view value, const CityStateZipScratch& s, size_t begin, size_t end) {
  auto valueAt = [&s](size_t at) {
    return at - static_cast<size_t>(std::lower_bound(s.inserted.begin(), s.inserted.end(), at) -
                                    s.inserted.begin());
  };
  const size_t from = valueAt(begin);
  return value.substr(from, valueAt(end) - from);
}

std::string_view wordOf(const CityStateZipScratch& s, const Word& w) {
  return std::string_view(s.copy).substr(w.begin, w.end - w.begin);
}

// A word without the period or comma that ends it; empty for one alone.
std::string_view coreOf(const CityStateZipScratch& s, const Word& w) {
  const std::string_view word = wordOf(s, w);
  return isPunctuation(word.back()) ? word.substr(0, word.size() - 1) : word;
}

bool inCompareForm(const CityStateZipScratch& s, const Word& w) {
  return w.end - w.begin > 1 || !isPunctuation(s.copy[w.begin]);
}

// Up to `most` of the words of the compare form, the last first, as indexes
// into the copy's words; returns how many the form has in all.
size_t lastFormWords(const CityStateZipScratch& s, size_t* last, size_t most) {
  size_t n = 0, found = 0;
  for (size_t i = s.words.size(); i-- > 0;) {
    if (!inCompareForm(s, s.words[i])) continue;
    if (found < most) last[found++] = i;
    ++n;
  }
  return n;
}

// A word's core as it compares: upper case, the Latin letters of UTF-8 too.
// A word longer than any name's or country's is left as it is: it matches none.
using FormBuffer = std::array<char, 16>;
static_assert(kLongestNameWord <= std::tuple_size_v<FormBuffer> &&
              kLongestCountry <= std::tuple_size_v<FormBuffer>);
std::string_view compareForm(std::string_view core, FormBuffer& buffer) {
  if (core.size() > buffer.size()) return core;
  bool wide = false;
  for (size_t i = 0; i < core.size(); ++i) {
    const char c = core[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    wide |= static_cast<unsigned char>(c) >= 0x80;
  }
  if (wide) upperLatinUtf8(buffer.data(), core.size());
  return {buffer.data(), core.size()};
}

// The copy cut to `size`, less the blanks and commas that then end it, and
// its words with it.
void cutTo(CityStateZipScratch& s, size_t size) {
  while (size > 0 && (s.copy[size - 1] == ' ' || s.copy[size - 1] == ',')) --size;
  s.copy.resize(size);
  while (!s.words.empty() && s.words.back().begin >= size) s.words.pop_back();
  if (!s.words.empty()) s.words.back().end = std::min(s.words.back().end, size);
}

// How many of the copy's last words (1 to 3) name one of `countries`, with a
// word before them; 0 for none. `last` holds the indexes of the last form
// words (lastFormWords), `n` how many the form has.
size_t countryWords(const CityStateZipScratch& s, std::span<const std::string_view> countries,
                    const size_t* last, size_t n) {
  std::array<char, kLongestCountry> joined;  // the last k words run together, at its end
  size_t length = 0;
  for (size_t k = 1; k <= 3 && k < n; ++k) {
    FormBuffer buffer;
    const std::string_view form = compareForm(coreOf(s, s.words[last[k - 1]]), buffer);
    if (length + form.size() > joined.size()) return 0;
    length += form.size();
    std::copy(form.begin(), form.end(), joined.end() - static_cast<std::ptrdiff_t>(length));
    const std::string_view words(joined.end() - static_cast<std::ptrdiff_t>(length), length);
    if (std::find(countries.begin(), countries.end(), words) != countries.end()) return k;
  }
  return 0;
}

// A country after the ZIP code is no part of the compound: USA, U.S.A.,
// United States, Canada. The word before it must hold a digit.
void dropTrailingCountry(CityStateZipScratch& s) {
  size_t last[4];
  const size_t n = lastFormWords(s, last, 4);
  // No country has a digit: the usual value ends in its ZIP code.
  if (n < 2 || hasDigit(coreOf(s, s.words[last[0]]))) return;
  const size_t k = countryWords(s, std::span(kCountries, kCountriesAfterZip), last, n);
  if (k > 0 && hasDigit(wordOf(s, s.words[last[k]]))) cutTo(s, s.words[last[k - 1]].begin);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }

// A UK outward code: A9, A99, A9A, AA9, AA99 or AA9A.
bool isUkOutward(std::string_view w) {
  if (w.size() < 2 || w.size() > 4 || !isLetter(w[0])) return false;
  size_t i = isLetter(w[1]) ? 2 : 1;
  if (i >= w.size() || !isDigit(w[i])) return false;
  ++i;
  return i == w.size() || (i + 1 == w.size() && isLetterOrDigit(w[i]));
}
// A UK inward code: 9AA.
bool isUkInward(std::string_view w) {
  return w.size() == 3 && isDigit(w[0]) && isLetter(w[1]) && isLetter(w[2]);
}
// An Eircode's routing key (A99, or D6W) and its four letters or digits.
bool isEircodeKey(std::string_view w) {
  return w.size() == 3 && isLetter(w[0]) &&
         ((isDigit(w[1]) && isDigit(w[2])) || (upper(w[0]) == 'D' && w[1] == '6' && upper(w[2]) == 'W'));
}
bool isEircodeUnique(std::string_view w) {
  return w.size() == 4 && std::all_of(w.begin(), w.end(), isLetterOrDigit);
}

// The two halves of a UK postcode or an Eircode, upper case with one blank;
// empty when they are neither. A Canadian postal code is written as it stands.
std::string_view postcodeHalves(std::string_view first, std::string_view second, std::string& out) {
  if (!(isUkOutward(first) && isUkInward(second)) && !(isEircodeKey(first) && isEircodeUnique(second)))
    return {};
  out.clear();
  for (const char c : first) out.push_back(upper(c));
  out.push_back(' ');
  for (const char c : second) out.push_back(upper(c));
  return out;
}
// A UK postcode or an Eircode written without its blank, split as above.
std::string_view joinedPostcode(std::string_view w, std::string& out) {
  if (w.size() >= 5 && w.size() <= 7 &&
      !postcodeHalves(w.substr(0, w.size() - 3), w.substr(w.size() - 3), out).empty())
    return out;
  if (w.size() == 7 && !postcodeHalves(w.substr(0, 3), w.substr(3), out).empty()) return out;
  return {};
}

// Takes the ZIP code off the end into `zip`: a Canadian postal code (A9A
// 9A9, written with one blank), a UK postcode or an Eircode (upper case, one
// blank), else a last word with a digit, nine digits as ZIP+4. The copy loses
// it and the blanks and commas before it.
void takeZip(CityStateZipScratch& s, std::string& zip) {
  zip.clear();
  const size_t m = s.words.size();
  if (m == 0) return cutTo(s, s.copy.size());
  const std::string_view last = wordOf(s, s.words[m - 1]);
  if (m >= 2) {
    const std::string_view before = wordOf(s, s.words[m - 2]);
    if (isPostalHalf(before, true) && isPostalHalf(last, false)) {
      zip.append(before).append(1, ' ').append(last);
      cutTo(s, s.words[m - 2].begin);
      return;
    }
    if (!postcodeHalves(before, last, zip).empty()) {
      cutTo(s, s.words[m - 2].begin);
      return;
    }
  }
  if (!hasDigit(last)) return cutTo(s, s.copy.size());
  if (joinedPostcode(last, zip).empty()) zip.assign(last);
  cutTo(s, s.words[m - 1].begin);
  if (zip.size() == 6 && isPostalHalf(std::string_view(zip).substr(0, 3), true) &&
      isPostalHalf(std::string_view(zip).substr(3), false))
    zip.insert(3, 1, ' ');
  else if (digits(zip, 9, 9)) zip.insert(5, 1, '-');
}

// The US state code of a state's letters (MA, ma, M.A. run together); empty
// for none.
std::string_view usStateCode(char a, char b) {
  const char code[2] = {upper(a), upper(b)};
  for (const std::string_view c : kUsStateCodes)
    if (c[0] == code[0] && c[1] == code[1]) return c;
  return {};
}
std::string_view usStateCode(std::string_view state) {
  return state.size() == 2 ? usStateCode(state[0], state[1]) : std::string_view();
}

// The words of the state at the end of the copy: where they begin (npos for
// none) and the US code of the state, empty for a Canadian one.
struct StateAt {
  size_t at = std::string::npos;
  std::string_view usCode;
};

// Where the words of the state begin at the end of the copy (a state name,
// the longest that fits, or a dotted D.C.), when they stand before a ZIP code
// or after a comma. A period or comma alone is no word of them.
StateAt stateNameAt(const CityStateZipScratch& s, bool afterZip) {
  size_t last[kMostNameWords];
  const size_t n = lastFormWords(s, last, kMostNameWords);
  StateAt found;
  if (n > 0) {
    std::array<FormBuffer, kMostNameWords> buffers;
    std::array<std::string_view, kMostNameWords> forms;
    forms[0] = compareForm(coreOf(s, s.words[last[0]]), buffers[0]);
    size_t formed = 1;
    if (forms[0].size() <= kLongestNameWord) {
      int longest = 0;
      for (size_t o = kNamesByLastWord.start[forms[0].size()];
           o < kNamesByLastWord.start[forms[0].size() + 1]; ++o) {
        const StateNameWords& name = kStateNameWords[kNamesByLastWord.order[o]];
        const size_t k = static_cast<size_t>(name.count);
        if (name.count <= longest || k > n || name.fromLast[0] != forms[0]) continue;
        for (; formed < k; ++formed)
          forms[formed] = compareForm(coreOf(s, s.words[last[formed]]), buffers[formed]);
        size_t w = 1;
        while (w < k && name.fromLast[w] == forms[w]) ++w;
        if (w < k) continue;
        longest = name.count;
        found = {s.words[last[k - 1]].begin, kStateNames[kNamesByLastWord.order[o]].usCode};
      }
    }
  }
  // D.C. and N.C. are two words of a letter and a period here.
  if (found.at == std::string::npos && n >= 2) {
    const std::string_view a = wordOf(s, s.words[last[1]]), b = wordOf(s, s.words[last[0]]);
    if (a.size() == 2 && isLetter(a[0]) && a[1] == '.' && isLetter(b[0]) &&
        (b.size() == 1 || (b.size() == 2 && b[1] == '.')))
      found = {s.words[last[1]].begin, usStateCode(a[0], b[0])};
  }
  if (found.at == std::string::npos || afterZip) return found;
  size_t before = found.at;
  while (before > 0 && s.copy[before - 1] == ' ') --before;
  return before > 0 && s.copy[before - 1] == ',' ? found : StateAt{};
}

// A ZIP code that a spreadsheet took for a number and wrote without its
// leading zeros, after a US state: PR and VI codes lost two, those of the
// states that start at 0 lost one. Any other short one after a US state is no
// ZIP code; after no US state it stays.
void putZerosBack(std::string& zip, std::string_view usCode) {
  if (usCode.empty() || !digits(zip, 1, 4)) return;
  auto among = [usCode](std::span<const std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), usCode) != codes.end();
  };
  if (zip.size() == 3 && among(kTwoZeroStates)) zip.insert(0, "00");
  else if (zip.size() == 4 && among(kOneZeroStates)) zip.insert(0, "0");
  else zip.clear();
}

// dropCommasAndPeriods, then the blanks at either end go. In place in
// `text[0, size)`.
std::string_view withoutPunctuation(char* text, size_t size) {
  return trimView({text, dropCommasAndPeriods(text, size, text)}, 'B', ' ');
}
void withoutPunctuation(std::string& text) { text.assign(withoutPunctuation(text.data(), text.size())); }

// No state name ends in a word of two letters, so one before the ZIP code
// never ends a name: the plain shape below needs no look at the table.
static_assert(kNamesByLastWord.start[2] == kNamesByLastWord.start[3]);

// The commonest value, "City[,] ST 12345[-6789]": a city whose every period
// or comma ends a word of it, a blank, two letters, a blank, a ZIP or ZIP+4
// code. The full path makes the two letters the state (no name, no dotted
// reading) and drops the city's periods and commas; this reaches the same in
// one pass over the city. False for any other value, with `e` to be made again.
bool plainElements(std::string_view value, const CityStateZipFormat& format, bool splitZip4,
                   CityStateZip& e) {
  const size_t n = value.size();
  const size_t zipSize = n >= 10 && value[n - 5] == '-' ? 10 : 5;
  if (n < zipSize + 5) return false;  // a city, a blank, two letters, a blank
  const std::string_view zip = value.substr(n - zipSize);
  if (zipSize == 10 ? !isZipPlus4(zip) : !digits(zip, 5, 5)) return false;
  const size_t st = n - zipSize - 3;
  if (value[st - 1] != ' ' || !isLetter(value[st]) || !isLetter(value[st + 1]) || value[st + 2] != ' ')
    return false;
  const std::string_view city = value.substr(0, st - 1);
  // Without a city the words before the state are the state.
  std::string& out = format.city ? e.city : e.state;
  out.resize(city.size());
  char* o = out.data();
  size_t k = 0;
  char before = ' ';
  for (size_t i = 0; i < city.size(); ++i) {
    const char c = city[i];
    if (isPunctuation(c)) {
      // One after a blank or another would be a word alone, which the
      // dotted reading counts apart.
      if (before == ' ' || isPunctuation(before)) return false;
      if (i + 1 < city.size() && city[i + 1] != ' ') o[k++] = ' ';
    } else if (c == '\0') {
      return false;  // a word break the trimming does not take
    } else {
      o[k++] = c;
    }
    before = c;
  }
  size_t end = k;
  while (end > 0 && o[end - 1] == ' ') --end;
  if (end == 0) return false;  // no city: the two letters would be it
  size_t begin = 0;
  while (o[begin] == ' ') ++begin;
  const std::string_view state = value.substr(st, 2);
  if (format.city) {
    out.resize(end);
    e.state.assign(state);
  } else {
    out.resize(k);
    out.append(1, ' ').append(state);
    e.city.clear();
  }
  if (begin > 0) out.erase(0, begin);
  if (!format.zip) {
    e.zip.clear();
    e.zip4.clear();
  } else if (splitZip4 && zipSize == 10) {
    e.zip.assign(zip.substr(0, 5));
    e.zip4.assign(zip.substr(6));
  } else {
    e.zip.assign(zip);
    e.zip4.clear();
  }
  return true;
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Where a ZIP code that leads the value ends, 0 for none: four or five
// digits, after a country's prefix of one to three capitals and a hyphen
// (D-, CH-) if it has one, and four digits may have a blank and two capitals
// after them (1012 AB, Dutch). It ends a word.
size_t leadingZipEnd(std::string_view v) {
  auto endsWord = [v](size_t at) { return at == v.size() || v[at] == ' ' || v[at] == ','; };
  size_t first = 0;
  while (first < v.size() && first < 3 && isCapital(v[first])) ++first;
  if (first > 0 && (first == v.size() || v[first] != '-')) return 0;
  if (first > 0) ++first;
  size_t end = first;
  while (end < v.size() && isDigit(v[end])) ++end;
  if (end - first < 4 || end - first > 5 || !endsWord(end)) return 0;
  if (end - first == 4 && end + 3 <= v.size() && v[end] == ' ' && isCapital(v[end + 1]) &&
      isCapital(v[end + 2]) && endsWord(end + 3))
    return end + 3;
  return end;
}

// ZIPCODE City: the leading ZIP code as written, the rest the city without a
// trailing country; no state.
void zipFirstElements(std::string_view value, CityStateZipScratch& s, CityStateZip& e) {
  value = trimView(value, 'B', ' ');
  const size_t zipEnd = leadingZipEnd(value);
  e.zip.assign(value.substr(0, zipEnd));
  std::string_view rest = value.substr(zipEnd);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
  workingCopy(rest, s);
  size_t last[4];
  const size_t n = lastFormWords(s, last, 4);
  if (const size_t k = countryWords(s, kCountries, last, n); k > 0) cutTo(s, s.words[last[k - 1]].begin);
  e.city.assign(withoutPunctuation(s.copy.data(), s.copy.size()));
}

}  // namespace

const CityStateZipFormat* findCityStateZipFormat(int formatCode) {
  for (const CityStateZipFormat& f : kCityStateZipFormats)
    if (f.code == formatCode) return &f;
  return nullptr;
}

CityStateZip cityStateZipElements(std::string_view value, int formatCode, bool splitZip4) {
  CityStateZipScratch scratch;
  CityStateZip e;
  cityStateZipElements(value, formatCode, splitZip4, scratch, e);
  return e;
}

void cityStateZipElements(std::string_view value, int formatCode, bool splitZip4, CityStateZipScratch& s,
                          CityStateZip& e) {
  const CityStateZipFormat* format = findCityStateZipFormat(formatCode);
  if (format && !format->zipFirst && plainElements(value, *format, splitZip4, e)) return;
  e.city.clear();
  e.state.clear();
  e.zip.clear();
  e.zip4.clear();
  if (!format) return;
  if (format->zipFirst) return zipFirstElements(value, s, e);
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  workingCopy(value, s);
  dropTrailingCountry(s);
  takeZip(s, e.zip);
  // A state written out, or dotted, as the user's list has it: straight into
  // the state.
  size_t cityEnd = s.copy.size();
  bool stateName = false;
  std::string_view usCode;
  if (const StateAt state = stateNameAt(s, !e.zip.empty()); state.at != std::string::npos) {
    e.state.assign(asWritten(value, s, state.at, s.copy.size()));
    usCode = state.usCode;
    stateName = true;
    cityEnd = state.at;
  }
  const std::string_view rest = withoutPunctuation(s.copy.data(), cityEnd);
  // The last word of the rest, and whether it has more than that one.
  size_t lastEnd = rest.size();
  while (lastEnd > 0 && isWordBreak(rest[lastEnd - 1])) --lastEnd;
  size_t lastBegin = lastEnd;
  while (lastBegin > 0 && !isWordBreak(rest[lastBegin - 1])) --lastBegin;
  const bool none = lastEnd == 0;
  const bool more = std::any_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(lastBegin),
                                [](char c) { return !isWordBreak(c); });
  // The word before the ZIP code is a state when the format reads one there.
  if (!stateName && (more || !format->city))
    usCode = usStateCode(rest.substr(lastBegin, lastEnd - lastBegin));
  // Only the formats that give a ZIP code give ZIP4EXT one.
  if (!format->zip) e.zip.clear();
  else if (splitZip4 && isZipPlus4(e.zip)) {
    e.zip4.assign(e.zip, 6);
    e.zip.resize(5);
  } else {
    putZerosBack(e.zip, usCode);
  }

  if (stateName && (format->city || none)) {
    if (format->city) e.city.assign(rest);
  } else if (stateName) {
    // Without a city the state is all that the value holds before its ZIP code.
    e.state.insert(0, 1, ' ').insert(0, rest);
    withoutPunctuation(e.state);
  } else if (format->city) {
    if (more) {
      e.state.assign(rest.substr(lastBegin, lastEnd - lastBegin));
      // The city keeps the blanks between its words; only its ends are stripped.
      e.city.assign(trimView(rest.substr(0, lastBegin), 'B', ' '));
    } else {
      e.city.assign(rest);
    }
  } else {
    e.state.assign(rest);
  }
}

std::string_view cityStateZipPart(const CityStateZip& elements, int part) {
  switch (part) {
    case part::kCity: return elements.city;
    case part::kState: return elements.state;
    case part::kZip: return elements.zip;
    case part::kZip4Ext: return elements.zip4;
    default: return {};
  }
}

bool cityStateZipPart(const CityStateZip& elements, int part, std::string& result) {
  result.assign(cityStateZipPart(elements, part));
  return !result.empty();
}

bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result,
                       bool splitZip4) {
  return cityStateZipPart(cityStateZipElements(value, formatCode, splitZip4), part, result);
}

}  // namespace ac
