// Header names that name target fields: how the matchup screen suggests
// matches from a header record. The table of synonyms lives here only; the
// help and the README show it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ac {

// The rules in the order they are tried; a target that an earlier rule
// matched is not matched again.
enum class HeaderRule {
  kExact,      // the catalogue's own name (a phone target pulls its area code along)
  kPreferred,  // a phone pair's other names: the first one in the header wins
  kSynonym,    // a common other name of one target
  kCompound,   // a field that holds a whole name or city, state and ZIP
};

// Stands for the first COMMENT target that is still free.
inline constexpr int16_t kFirstFreeComment = -1;

struct HeaderSynonyms {
  HeaderRule rule;                   // kPreferred, kSynonym or kCompound
  std::array<int16_t, 5> targets;    // target numbers in catalogue order, 0 after the last
  std::array<const char*, 8> names;  // normalised, null after the last; kPreferred: best first
};

std::span<const HeaderSynonyms> headerSynonymTable();

// Upper case; underscores, hyphens, periods, runs of blanks and a part in
// parentheses become one blank; no blanks at either end.
std::string normaliseHeaderName(std::string_view name);

// The targets that `rule` gives a header name (normalised here), in catalogue
// order, kFirstFreeComment for the first free COMMENT; empty when the rule
// gives none.
std::vector<int> headerTargets(HeaderRule rule, std::string_view name);

// Whether some rule gives `name` a target: a column name F7 knows.
bool namesATarget(std::string_view name);

// A web mail export's second phone: the work pair's name only when its type
// column (kWorkPhone2Type) says Work on most records.
inline constexpr const char* kWorkPhone2Name = "PHONE 2 VALUE";
inline constexpr const char* kWorkPhone2Type = "PHONE 2 TYPE";

// The prefixes that name an address group (Home Street, Address 1 - City).
inline constexpr std::array<const char*, 10> kAddressGroups = {"HOME",      "BUSINESS", "WORK",    "MAILING",
                                                               "OTHER",     "PRIMARY",  "BILLING", "SHIPPING",
                                                               "ADDRESS 1", "ADDRESS 2"};

// A column of an address group: a prefix, then a name that on its own goes to
// one of ADDRESS 1 to 3, CITY, STATE, ZIP or COUNTRY.
struct AddressColumn {
  int group = -1;  // into kAddressGroups; -1: not an address group's column
  int target = 0;
};
AddressColumn addressColumn(std::string_view name);

// "FIRST NAME", "AREA CODE and PHONE", "the first free COMMENT": the targets
// as the help and the README name them.
std::string describeTargets(std::span<const int16_t> targets);

}  // namespace ac
