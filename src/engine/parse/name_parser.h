// The name parser: the table of name formats, the name tables, the parser as
// the conversion keeps it, the index of its tables, and its word-level helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/records.h"
#include "util/item_list.h"

namespace ac {

using NameTable = ItemList<std::string>;

struct NameTables {
  const NameTable& separators;
  const NameTable& suffixes;
  const NameTable& salutations;
  // The input file's: tables and values are upper-cased in it to be compared.
  Charset charset = Charset::kPc;
};

// True and the element of `part` in `value` (stripped of blanks at both ends)
// in `result`, or false when the value holds none. Indexes the tables for
// this one call; the conversion keeps a NameParser for all its lines instead.
bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result);

// The distinct words of a conversion's name tables (upper case, commas and
// periods counting as blanks), each with a number. A value's words are looked
// up once, and the tables' entries then compare numbers, not text.
class NameWords {
 public:
  static constexpr uint32_t kUnknown = UINT32_MAX;  // a word no table has

  // Its number, given when the word is new.
  uint32_t add(std::string_view word);
  uint32_t lookup(std::string_view word) const { return lookup(word, hash(word)); }
  uint32_t lookup(std::string_view word, uint64_t hash) const;
  // The same for the search form of `text` (single-byte: its bytes through
  // searchChar), `hash` being that form's.
  uint32_t lookupSearchForm(const char* text, size_t size, uint64_t hash) const;
  size_t size() const { return spans_.size(); }

  static uint64_t hash(std::string_view word);

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t number = kUnknown;  // kUnknown: an empty slot
  };
  struct Span {
    uint32_t begin, size;  // into chars_
  };
  void grow();
  // The number of the word whose characters through `map` are `text`.
  template <class Map>
  uint32_t find(const char* text, size_t size, uint64_t hash, Map map) const;

  std::string chars_;
  std::vector<Span> spans_;
  // A power of two of them, at most a quarter full: most words looked up
  // are in no table.
  std::vector<Slot> slots_;
};

// A name table as it is searched, built once: every entry cut into its words
// (M.D. is the two words M and D), and the entries grouped by their first
// word, in table order. A search then takes the entries that begin with each
// word of the text instead of walking the table.
class NameTableIndex {
 public:
  struct Entry {
    uint32_t length;     // of the entry as loaded: one longer than the text never matches
    uint32_t firstWord;  // into words_
    uint32_t wordCount;
  };
  // Where an entry matched: its 0-based index in table order and its 1-based word number.
  struct Match {
    int position = 0;  // 0: no entry matched
    uint32_t entry = 0;
  };
  // Entry indexes, in table order.
  struct Candidates {
    const uint32_t* begin = nullptr;
    const uint32_t* end = nullptr;
  };

  NameTableIndex() = default;
  // Numbers the table's words in `words`; the texts searched must have their
  // words numbered by the same list (WordFinder).
  NameTableIndex(const NameTable& table, NameWords& words, Charset charset = Charset::kPc);

  size_t size() const { return entries_.size(); }
  const Entry& entry(uint32_t i) const { return entries_[i]; }
  // No blank before word i of entry e as loaded (the D of M.D.): the words the
  // entry matches are joined there without one.
  bool joined(const Entry& e, uint32_t i) const { return joined_[e.firstWord + i] != 0; }

  // The first matching entry in table order, at the first word from which the
  // text's words are the entry's, in a row. `words` are the numbers of the
  // words of a text of `textSize` characters.
  Match find(const uint32_t* words, size_t count, size_t textSize) const;
  // The entries whose first word is `word`.
  Candidates candidates(uint32_t word) const {
    if (word >= groups_.size()) return {};
    return {candidates_.data() + groups_[word].begin, candidates_.data() + groups_[word].end};
  }
  // Whether entry `e` matches the words from `words` on.
  bool matches(const Entry& e, const uint32_t* words, size_t count) const {
    if (e.wordCount > count) return false;
    for (uint32_t i = 1; i < e.wordCount; ++i)
      if (words_[e.firstWord + i] != words[i]) return false;
    return true;
  }

 private:
  struct Group {
    uint32_t begin = 0, end = 0;  // into candidates_
  };

  std::vector<uint32_t> words_;  // NameWords numbers, entry after entry
  std::vector<uint8_t> joined_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> candidates_;
  std::vector<Group> groups_;  // by the number of the first word
};

// Finds the words of texts (their NameWords numbers), into buffers it keeps,
// so a parser that finds them for every value allocates only while they grow.
class WordFinder {
 public:
  // Words are compared upper-cased in `charset` (UTF-8: the Latin letters too).
  explicit WordFinder(Charset charset = Charset::kPc) : charset_(charset) {}
  const std::vector<uint32_t>& find(std::string_view text, const NameWords& known);
  const std::vector<uint32_t>& words() const { return words_; }
  // Whether every word of the text (runs of non-blanks) holds exactly one
  // search word: then word numbers of both agree, and deleting whole words
  // from the text deletes the same search words.
  bool wordsAgree() const { return wordsAgree_; }

 private:
  Charset charset_;
  std::string form_;
  std::vector<uint32_t> words_;
  bool wordsAgree_ = true;
};

// The text a name format takes its words from, as it erases them: a run of
// the words of a text, [first, last), that erasing its first or last words
// narrows, with no copy; or a copy that words are erased from, where the run
// cannot stand for it (words erased from its middle, or words not known).
class NameText {
 public:
  struct Span {
    uint32_t begin, end;  // a word's bytes in the text
  };
  // A copy: `text` is changed.
  explicit NameText(std::string& text) : copy_(&text) {}
  // All the words of `text`, `words` its spans; `spill` receives the copy
  // when the run can no longer stand for it.
  NameText(const std::string& text, const std::vector<Span>& words, std::string& spill)
      : NameText(text, words, spill, 0, words.size()) {}
  // Words [first, last) of `text`: what erasing the others from it leaves.
  NameText(const std::string& text, const std::vector<Span>& words, std::string& spill, size_t first,
           size_t last)
      : text_(&text), words_(&words), copy_(nullptr), spill_(&spill), first_(first), last_(last) {}

  int count() const;
  std::string_view word(int n) const;  // 1-based; empty when there is none
  // The whole text; as a run, without the blanks at its ends.
  std::string_view whole() const;
  // As eraseWords does to a copy.
  void erase(int firstWord, int n);

  bool isCopy() const { return copy_ != nullptr; }
  const std::string& copy() const { return *copy_; }
  // As a run: the words left, and the size the copy would have.
  bool isWhole() const { return first_ == 0 && last_ == words_->size(); }
  size_t first() const { return first_; }
  size_t last() const { return last_; }
  size_t size() const;

 private:
  const std::string* text_ = nullptr;
  const std::vector<Span>* words_ = nullptr;
  std::string* copy_;
  std::string* spill_ = nullptr;
  size_t first_ = 0, last_ = 0;
};

// parseName for a whole conversion. The tables are indexed once (they must not
// change while the parser is in use), and because the targets of one input
// field are parsed one after another from the same value, the steps that
// depend on the value alone are kept for the next target.
class NameParser {
 public:
  explicit NameParser(const NameTables& tables);

  bool parse(std::string_view value, int part, int formatCode, std::string& result);
  // The same, as a view that stays valid until the next parse.
  bool parse(std::string_view value, int part, int formatCode, std::string_view& result);

  // The element `part` of a name in one format, from `name` (the value without
  // salutations and suffixes, which it may change): what kNameFormats' rows
  // point to.
  std::string_view firstMiddleLast(int part, NameText& name);
  std::string_view lastFirstMiddle(int part, NameText& name);
  std::string_view lastMiddleFirst(int part, NameText& name);
  std::string_view firstMiddle(int part, NameText& name);
  std::string_view first(int part, NameText& name);
  std::string_view last(int part, NameText& name);
  std::string_view middle(int part, NameText& name);
  std::string_view middleLast(int part, NameText& name);
  std::string_view middleLastFirst(int part, NameText& name);
  std::string_view middleFirst(int part, NameText& name);
  std::string_view middleFirstLast(int part, NameText& name);

 private:
  static bool keepsParts(int part, int formatCode);
  bool parsePart(int part, int formatCode, std::string& result);
  void keepParts(int formatCode);
  std::string_view salutationElement();
  static bool finishPart(int part, std::string_view element, std::string& result);
  void workingCopy(std::string_view value);
  void copyOf(std::string_view value);
  bool copyWithWords(std::string_view value);
  void findCopyWords();
  template <bool formDone>
  void scanCopyWords();
  std::string_view copyWord(int n) const;
  void removeNicknames();
  bool isWholeSuffix(std::string_view text);
  NameTableIndex::Match salutationAt(const std::vector<uint32_t>& words, size_t p, size_t textSize) const;
  int leadingSalutations(std::vector<NameTableIndex::Match>* pieces);
  int openingSalutations();
  void removeSalutationsAndSuffixes();
  void removeFromBareCopy(size_t firstTable);
  void appendMatchedWords(const NameTableIndex& table, NameTableIndex::Match m);
  void suffixElement();
  std::string_view nameElement(int part, int formatCode);
  std::string_view firstMiddleLastOfRun(int part);
  NameTableIndex::Match findSeparator(const NameText& text);
  std::string_view fromSeparator(NameText& text);
  std::string_view leadingLastName(NameText& text);
  void removeLastNameGroup(NameText& text, int position);

  NameWords words_;  // of all four tables; first, as the indexes add to it
  NameTableIndex separators_;
  NameTableIndex suffixes_;
  // The suffix target looks up each entry's words once (dropDuplicateEntries).
  NameTableIndex distinctSuffixes_;
  NameTableIndex salutations_;
  uint32_t andWord_ = NameWords::kUnknown,
           ampersandWord_ = NameWords::kUnknown;  // joining a couple's salutations

  Charset charset_;
  bool haveCopy_ = false;  // value_, copy_ and its words are valid
  std::string value_;
  std::string copy_;
  // The copy's words: the numbers of its search words, the spans of its words
  // (runs of non-blanks, what wordView counts), and whether they agree as
  // WordFinder::wordsAgree has it.
  std::string copyForm_;
  std::vector<uint32_t> copyNumbers_;
  std::vector<NameText::Span> copySpans_;
  bool copyAgree_ = true;
  bool copyHasNul_ = false;
  int opening_ = -1;       // openingSalutations, once known
  bool haveBare_ = false;  // the copy without salutations and suffixes is known
  // It is words [bareFirst_, bareLast_) of the copy, while only words at its
  // ends went; else the text bare_.
  bool bareRun_ = false;
  size_t bareFirst_ = 0, bareLast_ = 0;
  std::string bare_;
  std::vector<uint32_t> bareWords_;  // when the copy's words agree: bare_'s, in the copy's search form
  bool bareSpanned_ = false;         // bareSpans_ and bareWords_ are bare_'s words, one for one
  std::vector<NameText::Span> bareSpans_;
  bool haveBareSeparator_ = false;
  NameTableIndex::Match bareSeparator_;
  WordFinder scratch_;   // words of texts found once
  std::string element_;  // the targets' own working copy, reused
  std::vector<uint8_t> suffixFound_;
  std::vector<NameTableIndex::Match> suffixMatches_;
  std::vector<NameTableIndex::Match> salutationPieces_;
  // The value's last, middle, first name, suffix and salutation in format
  // keptFormat_ (0: none kept), as parsePart gives them (empty: not found):
  // views of the copy, or of kept_ where a part is built.
  int keptFormat_ = 0;
  std::string_view keptViews_[5];
  std::string kept_[5];
  std::string single_;  // a view's part outside those kept
};

// A name format: the order the first, middle and last name stand in, and the
// parser's function that takes its elements apart.
struct NameFormat {
  int16_t code;       // what the input field stores
  const char* label;  // the format popup's line
  std::string_view (NameParser::*element)(int part, NameText& name);
};

// The name formats' codes as input fields store them.
namespace format {
inline constexpr int16_t kFirstMiddleLast = 1, kLastFirstMiddle = 2, kLastMiddleFirst = 5, kFirstMiddle = 6,
                         kFirst = 7, kLast = 8, kMiddle = 10, kMiddleLast = 11, kMiddleLastFirst = 12,
                         kMiddleFirst = 13, kMiddleFirstLast = 14;
}  // namespace format

// In the popup's order. A new format is a row here, its code and its function.
inline constexpr NameFormat kNameFormats[] = {
    {format::kFirstMiddleLast, "First Middle Last", &NameParser::firstMiddleLast},
    {format::kFirstMiddle, "First Middle", &NameParser::firstMiddle},
    {format::kFirst, "First", &NameParser::first},
    {format::kLastFirstMiddle, "Last First Middle", &NameParser::lastFirstMiddle},
    {format::kLastMiddleFirst, "Last Middle First", &NameParser::lastMiddleFirst},
    {format::kLast, "Last", &NameParser::last},
    {format::kMiddle, "Middle", &NameParser::middle},
    {format::kMiddleLast, "Middle Last", &NameParser::middleLast},
    {format::kMiddleLastFirst, "Middle Last First", &NameParser::middleLastFirst},
    {format::kMiddleFirst, "Middle First", &NameParser::middleFirst},
    {format::kMiddleFirstLast, "Middle First Last", &NameParser::middleFirstLast},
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
// Deletes every occurrence of every entry of `table` from `text`.
void removeTableEntries(std::string& text, const NameTable& table);
// Deletes the last-name group: a separator entry and the word after it, else
// the word at `position`.
void removeLastNameGroup(std::string& text, int position, const NameTable& separators);
// Removes every entry whose words (upper case, commas and periods counting as
// blanks) are those of an earlier entry: JR and Jr. are one, MD and M.D. two.
void dropDuplicateEntries(NameTable& list, Charset charset = Charset::kPc);

}  // namespace ac
