#include "engine/parse/city_state_zip_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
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

// The names of the US states, DC and the territories, and of the Canadian
// provinces and territories, as their words compare (upper case, periods and
// commas as blanks).
constexpr std::string_view kStateNames[] = {"ALABAMA",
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

// Each state name's words, its last first: a value is compared from its end.
constexpr size_t kMostNameWords = 4;
struct StateNameWords {
  int count = 0;
  std::array<std::string_view, kMostNameWords> fromLast{};
};
constexpr auto kStateNameWords = [] {
  std::array<StateNameWords, std::size(kStateNames)> all{};
  for (size_t i = 0; i < all.size(); ++i) {
    std::string_view name = kStateNames[i];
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

// The countries a list may write after the ZIP code, their words joined.
constexpr std::string_view kCountries[] = {"USA", "US", "UNITEDSTATES", "CANADA"};
constexpr size_t kLongestCountry = 12;

bool isPunctuation(char c) { return c == ',' || c == '.'; }
bool hasDigit(std::string_view w) { return std::any_of(w.begin(), w.end(), isDigit); }

using Word = CityStateZipScratch::Word;

// The value with a blank after each period or comma that has none, and its
// words: every period or comma of it ends a word, and one of them alone is a
// word that the compare form (periods and commas as blanks) does not have.
void workingCopy(std::string_view value, CityStateZipScratch& s) {
  std::string& copy = s.copy;
  copy.resize(value.size() * 2);
  size_t o = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    copy[o++] = value[i];
    if (isPunctuation(value[i]) && i + 1 < value.size() && value[i + 1] != ' ') copy[o++] = ' ';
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

// A country after the ZIP code is no part of the compound: USA, U.S.A.,
// United States, Canada. The word before it must hold a digit; that word is
// counted among all the copy's words, a lone period or comma too.
void dropTrailingCountry(CityStateZipScratch& s) {
  size_t last[3];
  const size_t n = lastFormWords(s, last, 3);
  // No country has a digit: the usual value ends in its ZIP code.
  if (n < 2 || hasDigit(coreOf(s, s.words[last[0]]))) return;
  std::array<char, kLongestCountry> joined;  // the last k words run together, at its end
  size_t length = 0;
  for (size_t k = 1; k <= 3 && k < n; ++k) {
    FormBuffer buffer;
    const std::string_view form = compareForm(coreOf(s, s.words[last[k - 1]]), buffer);
    if (length + form.size() > joined.size()) return;
    length += form.size();
    std::copy(form.begin(), form.end(), joined.end() - static_cast<std::ptrdiff_t>(length));
    const std::string_view words(joined.end() - static_cast<std::ptrdiff_t>(length), length);
    if (std::find(std::begin(kCountries), std::end(kCountries), words) == std::end(kCountries)) continue;
    if (hasDigit(wordOf(s, s.words[n - k - 1]))) cutTo(s, s.words[s.words.size() - k].begin);
    return;
  }
}

// Takes the ZIP code off the end into `zip`: a Canadian postal code (A9A
// 9A9, written with one blank), else a last word with a digit, nine digits as
// ZIP+4. The copy loses it and the blanks and commas before it.
void takeZip(CityStateZipScratch& s, std::string& zip) {
  zip.clear();
  const size_t m = s.words.size();
  if (m == 0) return cutTo(s, s.copy.size());
  const std::string_view last = wordOf(s, s.words[m - 1]);
  if (m >= 2 && isPostalHalf(wordOf(s, s.words[m - 2]), true) && isPostalHalf(last, false)) {
    zip.append(wordOf(s, s.words[m - 2])).append(1, ' ').append(last);
    cutTo(s, s.words[m - 2].begin);
    return;
  }
  if (!hasDigit(last)) return cutTo(s, s.copy.size());
  zip.assign(last);
  cutTo(s, s.words[m - 1].begin);
  if (zip.size() == 6 && isPostalHalf(std::string_view(zip).substr(0, 3), true) &&
      isPostalHalf(std::string_view(zip).substr(3), false))
    zip.insert(3, 1, ' ');
  else if (digits(zip, 9, 9)) zip.insert(5, 1, '-');
}

// Where the words of the state begin at the end of the copy (a state name,
// the longest that fits, or a dotted D.C.), when they stand before a ZIP code
// or after a comma; npos for none. D.C. is found among all the copy's words.
size_t stateNameAt(const CityStateZipScratch& s, bool afterZip) {
  size_t last[kMostNameWords];
  const size_t n = lastFormWords(s, last, kMostNameWords);
  size_t at = std::string::npos;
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
        at = s.words[last[k - 1]].begin;
      }
    }
  }
  // D.C. and N.C. are two words of a letter and a period here.
  if (at == std::string::npos && n >= 2) {
    const std::string_view a = wordOf(s, s.words[n - 2]), b = wordOf(s, s.words[n - 1]);
    if (a.size() == 2 && isLetter(a[0]) && a[1] == '.' && isLetter(b[0]) &&
        (b.size() == 1 || (b.size() == 2 && b[1] == '.')))
      at = s.words[s.words.size() - 2].begin;
  }
  if (at == std::string::npos || afterZip) return at;
  size_t before = at;
  while (before > 0 && s.copy[before - 1] == ' ') --before;
  return before > 0 && s.copy[before - 1] == ',' ? at : std::string::npos;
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
  if (format && plainElements(value, *format, splitZip4, e)) return;
  e.city.clear();
  e.state.clear();
  e.zip.clear();
  e.zip4.clear();
  if (!format) return;
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  workingCopy(value, s);
  dropTrailingCountry(s);
  takeZip(s, e.zip);
  // A state written out, or dotted, as the user's list has it: straight into
  // the state, two dotted words run together.
  size_t cityEnd = s.copy.size();
  bool stateName = false;
  if (const size_t at = stateNameAt(s, !e.zip.empty()); at != std::string::npos) {
    const std::string_view name = std::string_view(s.copy).substr(at);
    const auto words =
        std::count_if(s.words.begin(), s.words.end(), [&](const Word& w) { return w.begin >= at; });
    if (words == 2 && name.find('.') != std::string_view::npos)
      std::copy_if(name.begin(), name.end(), std::back_inserter(e.state), [](char c) { return c != ' '; });
    else e.state.assign(name);
    stateName = true;
    cityEnd = at;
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
  // Only the formats that give a ZIP code give ZIP4EXT one.
  if (!format->zip) e.zip.clear();
  else if (splitZip4 && isZipPlus4(e.zip)) {
    e.zip4.assign(e.zip, 6);
    e.zip.resize(5);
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
