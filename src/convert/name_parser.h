// Word-level helpers of the name parser, shared with the place parsers.
#pragma once

#include <string>
#include <string_view>

#include "convert/parsers.h"

namespace ac {

// A blank after every period or comma that is followed by something other
// than a blank, so DOE,JOHN and J.R. fall into words.
std::string spaceAfterPunctuation(std::string_view text);
// Every comma, and with `alsoPeriods` every period, becomes a blank.
void commasToBlanks(std::string& text, bool alsoPeriods);

// Word number of `text` at which the first matching entry of `table` (in table
// order) begins, or 0. Case, commas and periods are ignored; the words of an
// entry must stand in a row. `entryNumber` receives the entry's 1-based
// position in the table.
int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber = nullptr);
// Deletes every occurrence of every entry of `table` from `text`.
void removeTableEntries(std::string& text, const NameTable& table);
// Deletes the last-name group: a separator entry and the word after it, else
// the word at `position`.
void removeLastNameGroup(std::string& text, int position, const NameTable& separators);
// Removes every entry whose normalised form (upper case, no commas, periods or
// blanks) equals that of an earlier entry.
void dropDuplicateEntries(NameTable& list);

}  // namespace ac
