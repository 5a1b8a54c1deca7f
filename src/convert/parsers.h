// Parsers of compound values. Each returns true and fills `result` with the
// element for the target (stripped of blanks at both ends), or false when the
// value holds no such element.
#pragma once

#include <string>
#include <string_view>

#include "util/item_list.h"

namespace ac {

struct ProgramState;
struct NameIndex;
using NameTable = ItemList<std::string>;

struct NameTables {
  const NameTable& separators;
  const NameTable& suffixes;
  const NameTable& salutations;
};

// The conversion indexes its tables once (NameIndex, convert/name_parser.h);
// the form with the plain tables indexes them for this one call.
bool parseName(const NameIndex& names, std::string_view value, int part, int formatCode,
               std::string& result);
bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result);
bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result);
bool parsePhone(std::string_view value, int part, int formatCode, std::string& result);
bool parseDate(std::string_view value, int formatCode, std::string& result);

}  // namespace ac
