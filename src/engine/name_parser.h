// The name parser as the conversion keeps it, the index of its tables, and
// its word-level helpers (shared with the place parsers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parsers.h"

namespace ac {

// A name table as it is searched: every entry upper-cased and cut into its
// words, its commas and periods counting as blanks (M.D. is the two words M
// and D). Building it once keeps that work out of the searches, which run
// several times per value.
struct NameTableIndex {
  struct Word {
    std::string text;
    // No blank before it in the entry as loaded (the D of M.D.): the words
    // the entry matches are joined there without one.
    bool joined = false;
  };
  struct Entry {
    int number = 0;     // 1-based position in the table
    size_t length = 0;  // of the entry as loaded: one longer than the text never matches
    std::vector<Word> words;
    // wordSignature of the first word: an entry whose bit no word of the
    // text has cannot match.
    uint64_t firstWordSignature = 0;
  };

  NameTableIndex() = default;
  explicit NameTableIndex(const NameTable& table, Charset charset = Charset::kPc);

  std::vector<Entry> entries;
  Charset charset = Charset::kPc;
};

// parseName for a whole conversion. The tables are indexed once (they must not
// change while the parser is in use), and because the targets of one input
// field are parsed one after another from the same value, the steps that
// depend on the value alone are kept for the next target.
class NameParser {
 public:
  explicit NameParser(const NameTables& tables);

  bool parse(std::string_view value, int part, int formatCode, std::string& result);

 private:
  const std::string& workingCopy(std::string_view value);
  const std::string& withoutSalutationsAndSuffixes();

  NameTableIndex separators_;
  NameTableIndex suffixes_;
  // The suffix target looks up each normalised form once (dropDuplicateEntries).
  NameTableIndex distinctSuffixes_;
  NameTableIndex salutations_;

  bool haveCopy_ = false;  // value_ and copy_ are valid
  std::string value_;
  std::string copy_;
  bool haveBare_ = false;  // bare_ is copy_ without salutations and suffixes
  std::string bare_;
  std::string element_;  // the targets' own working copy, reused
};

// A blank after every period or comma that is followed by something other
// than a blank, so DOE,JOHN and J.R. fall into words.
std::string spaceAfterPunctuation(std::string_view text);
// Every comma, and with `alsoPeriods` every period, becomes a blank.
void commasToBlanks(std::string& text, bool alsoPeriods);
// A period or comma that ends a word goes, any other becomes a blank, so
// St. John and St.John both give St John.
void dropCommasAndPeriods(std::string& text);

// Word number of `text` at which the first matching entry of `table` (in table
// order) begins, or 0. Case, commas and periods are ignored; an entry matches
// at the first word from which the text's words are the entry's words, in a
// row. `entryNumber` receives the entry's 1-based position in the table.
int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber = nullptr,
                   Charset charset = Charset::kPc);
int findTableEntry(std::string_view text, const NameTableIndex& table,
                   const NameTableIndex::Entry** found = nullptr);
// Deletes every occurrence of every entry of `table` from `text`.
void removeTableEntries(std::string& text, const NameTable& table);
void removeTableEntries(std::string& text, const NameTableIndex& table);
// Deletes the last-name group: a separator entry and the word after it, else
// the word at `position`.
void removeLastNameGroup(std::string& text, int position, const NameTable& separators);
void removeLastNameGroup(std::string& text, int position, const NameTableIndex& separators);
// Removes every entry whose words (upper case, commas and periods counting as
// blanks) are those of an earlier entry: JR and Jr. are one, MD and M.D. two.
void dropDuplicateEntries(NameTable& list, Charset charset = Charset::kPc);

}  // namespace ac
