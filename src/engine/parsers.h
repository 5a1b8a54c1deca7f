// Parsers of compound values. Each returns true and fills `result` with the
// element for the target (stripped of blanks at both ends), or false when the
// value holds no such element.
#pragma once

#include <string>
#include <string_view>

#include "util/item_list.h"

namespace ac {

struct ProgramState;
using NameTable = ItemList<std::string>;

struct NameTables {
  const NameTable& separators;
  const NameTable& suffixes;
  const NameTable& salutations;
};

// Indexes the tables for this one call; the conversion keeps a NameParser
// (engine/name_parser.h) for all its lines instead.
bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result);
bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result);
bool parsePhone(std::string_view value, int part, int formatCode, std::string& result);
bool parseDate(std::string_view value, int formatCode, std::string& result);

}  // namespace ac
