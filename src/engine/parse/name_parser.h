// The name parser: the table of name formats, the name tables, and the parser
// as the conversion keeps it. Its tables' word index is in name_words.h, the
// text its formats take words from in name_text.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/records.h"
#include "engine/parse/name_text.h"
#include "engine/parse/name_words.h"

namespace ac {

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
  int lastNameBeforeComma();
  // A value of formats 1, 11, 12 and 14 written Last, First Middle.
  std::string_view lastCommaFirst(int part, NameText& name);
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
  int lastFirstWords_ = -1;  // lastNameBeforeComma, once known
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

}  // namespace ac
