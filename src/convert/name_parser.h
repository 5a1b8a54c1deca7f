// Word-level helpers of the name parser, shared with the place parsers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/parsers.h"

namespace ac {

// A name table as it is searched: every entry upper-cased and cut into its
// words, each word with its commas and periods turned into blanks. Building
// it once keeps that work out of the searches, which run several times per
// value.
struct NameTableIndex {
  struct Entry {
    int number = 0;     // 1-based position in the table
    size_t length = 0;  // of the entry as loaded: one longer than the text never matches
    std::vector<std::string> words;
  };

  NameTableIndex() = default;
  explicit NameTableIndex(const NameTable& table);

  std::vector<Entry> entries;
};

// The three name tables of a conversion, indexed once before its first line;
// the tables must not change while it is in use.
struct NameIndex {
  explicit NameIndex(const NameTables& tables);

  NameTableIndex separators;
  NameTableIndex suffixes;
  // The suffix target looks up each normalised form once (dropDuplicateEntries).
  NameTableIndex distinctSuffixes;
  NameTableIndex salutations;
};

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
int findTableEntry(std::string_view text, const NameTableIndex& table,
                   const NameTableIndex::Entry** found = nullptr);
// Deletes every occurrence of every entry of `table` from `text`.
void removeTableEntries(std::string& text, const NameTable& table);
void removeTableEntries(std::string& text, const NameTableIndex& table);
// Deletes the last-name group: a separator entry and the word after it, else
// the word at `position`.
void removeLastNameGroup(std::string& text, int position, const NameTable& separators);
void removeLastNameGroup(std::string& text, int position, const NameTableIndex& separators);
// Removes every entry whose normalised form (upper case, no commas, periods or
// blanks) equals that of an earlier entry.
void dropDuplicateEntries(NameTable& list);

}  // namespace ac
