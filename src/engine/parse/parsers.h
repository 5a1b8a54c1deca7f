// Parsers of compound values. Each returns true and fills `result` with the
// element for the target (stripped of blanks at both ends), or false when the
// value holds no such element.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/charset.h"
#include "util/item_list.h"

namespace ac {

struct ProgramState;
using NameTable = ItemList<std::string>;

struct NameTables {
  const NameTable& separators;
  const NameTable& suffixes;
  const NameTable& salutations;
  // The input file's: tables and values are upper-cased in it to be compared.
  Charset charset = Charset::kPc;
};

// Indexes the tables for this one call; the conversion keeps a NameParser
// (engine/name_parser.h) for all its lines instead.
bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result);
// Part 0 is ZIP4EXT: it gets the four digits of a ZIP+4 code only with
// `splitZip4` (see cityStateZipElements).
bool parseCityStateZip(std::string_view value, int part, int formatCode, std::string& result,
                       bool splitZip4 = false);
bool parsePhone(std::string_view value, int part, int formatCode, std::string& result);
// YYYYMMDD, or false when the value is no possible date in the format. A
// two-digit year yy is 20yy unless that is later than `runYear`, else 19yy.
bool parseDate(std::string_view value, int formatCode, int runYear, std::string& result);
// The year of the local clock now: the run reads it once.
int currentYear();

}  // namespace ac
