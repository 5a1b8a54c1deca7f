#include "engine/name_parser.h"

#include <set>

#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

enum NamePart { kLastPart = 1, kMiddlePart = 2, kFirstPart = 3, kSuffixPart = 4, kSalutationPart = 5 };

using Entry = NameTableIndex::Entry;
using Word = NameTableIndex::Word;

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Tables are matched against a text in its search form: upper case, with
// every comma and period a blank.
char searchChar(char c) { return (c == ',' || c == '.') ? ' ' : upperChar(c); }

// UTF-8 upper-casing keeps every character's length, so a position in the
// search form is the same in the text.
void upperInCharset(char* text, size_t n, Charset charset) {
  if (charset == Charset::kUtf8) upperLatinUtf8(text, n);
}

std::string searchForm(std::string_view text, Charset charset) {
  std::string t(text);
  for (char& c : t) c = searchChar(c);
  upperInCharset(t.data(), t.size(), charset);
  return t;
}

// One of 64 bits, chosen by a hash of the word (FNV-1a): a cheap test that two
// words differ, so most entries are turned away without comparing text.
uint64_t wordSignature(std::string_view word) {
  if (word.empty()) return 0;
  uint32_t hash = 2166136261u;
  for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return uint64_t{1} << (hash >> 26);
}

// The words of one text in its search form, made once for all the entries
// tried against it. Values are short, so both live on the stack unless the
// text is unusually long.
class SearchText {
 public:
  SearchText(std::string_view text, Charset charset) : size_(text.size()) {
    char* out = local_;
    if (size_ > sizeof local_) {
      long_.resize(size_);
      out = long_.data();
    }
    if (charset == Charset::kUtf8) {
      for (size_t i = 0; i < size_; ++i) out[i] = searchChar(text[i]);
      upperInCharset(out, size_, charset);
    }
    size_t wordStart = 0;
    bool inWord = false;
    for (size_t i = 0; i <= size_; ++i) {
      if (i < size_ && charset != Charset::kUtf8) out[i] = searchChar(text[i]);
      const bool atBreak = i == size_ || isWordBreak(out[i]);
      if (inWord && atBreak) addWord(wordStart, i);
      if (!inWord && !atBreak) wordStart = i;
      inWord = !atBreak;
    }
  }
  SearchText(const SearchText&) = delete;
  SearchText& operator=(const SearchText&) = delete;

  size_t size() const { return size_; }
  // The wordSignature bits of all its words.
  uint64_t signatures() const { return signatures_; }

  // The number of the first word from which the text's words are the
  // entry's, or 0.
  int position(const Entry& e) const {
    const size_t k = e.words.size();
    if (k == 0 || k > wordCount_) return 0;
    for (size_t p = 0; p + k <= wordCount_; ++p) {
      size_t i = 0;
      while (i < k && word(p + i) == e.words[i].text) ++i;
      if (i == k) return static_cast<int>(p + 1);
    }
    return 0;
  }

 private:
  static constexpr size_t kLocalWords = 64;
  struct Span {
    size_t begin, size;
  };

  std::string_view view() const { return {size_ > sizeof local_ ? long_.data() : local_, size_}; }
  std::string_view word(size_t k) const {
    const Span& w = k < kLocalWords ? words_[k] : moreWords_[k - kLocalWords];
    return view().substr(w.begin, w.size);
  }

  void addWord(size_t begin, size_t end) {
    const Span w{begin, end - begin};
    if (wordCount_ < kLocalWords)
      words_[wordCount_] = w;
    else
      moreWords_.push_back(w);
    ++wordCount_;
    signatures_ |= wordSignature(view().substr(begin, end - begin));
  }

  size_t size_;
  char local_[256];
  std::string long_;
  Span words_[kLocalWords];  // the first wordCount_ are set, the rest in moreWords_
  std::vector<Span> moreWords_;
  size_t wordCount_ = 0;
  uint64_t signatures_ = 0;
};

// SearchText::position, after the tests that turn most entries away (kept
// small so the search loops take it in line).
inline int entryPosition(const Entry& e, const SearchText& t) {
  if (e.length > t.size() || (e.firstWordSignature & t.signatures()) == 0) return 0;
  return t.position(e);
}

int wordsOf(const Entry& e) { return static_cast<int>(e.words.size()); }

std::string_view stripBlanks(std::string_view s) { return trimView(s, 'B', ' '); }

void deleteLastWord(std::string& text) { eraseWords(text, wordCount(text), 1); }

std::string_view lastWord(std::string_view text) { return wordView(text, wordCount(text)); }

// The words from the first separator entry to the end, else the last word.
std::string_view fromSeparator(std::string& text, const NameTableIndex& separators) {
  int p = findTableEntry(text, separators);
  if (p == 0) return lastWord(text);
  eraseWords(text, 1, p - 1);
  return text;
}

// Format 2 and 5: a last name opening with a separator of k words is its
// first k + 1 words.
std::string_view leadingLastName(std::string& text, const NameTableIndex& separators) {
  const Entry* separator = nullptr;
  if (findTableEntry(text, separators, &separator) == 0) return wordView(text, 1);
  eraseWords(text, wordsOf(*separator) + 2, wordCount(text));
  return text;
}

void removeGroupAtStart(std::string& text, const NameTableIndex& separators) {
  removeLastNameGroup(text, 1, separators);
}

void removeGroupAtEnd(std::string& text, const NameTableIndex& separators) {
  removeLastNameGroup(text, wordCount(text), separators);
}

// The element of a last, middle or first name part, by name format; `c` is the
// value without salutations and suffixes, and the element is a view into it
// once the format's words are removed.
std::string_view nameElement(std::string& c, int part, int formatCode, const NameTableIndex& separators) {
  switch (formatCode) {
    case 1:  // First Middle Last
      if (part == kLastPart) return fromSeparator(c, separators);
      if (part == kMiddlePart) {
        removeGroupAtEnd(c, separators);
        eraseWords(c, 1, 1);
        return c;
      }
      return wordView(c, 1);
    case 2:  // Last First Middle
    case 5:  // Last Middle First
      if (part == kLastPart) return leadingLastName(c, separators);
      removeGroupAtStart(c, separators);
      if (formatCode == 2) {
        if (part == kFirstPart) return wordView(c, 1);
        eraseWords(c, 1, 1);
        return c;
      }
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      return c;
    case 6:  // First Middle
      if (part == kMiddlePart) {
        eraseWords(c, 1, 1);
        return c;
      }
      if (part == kFirstPart) return wordView(c, 1);
      return {};
    case 7:  // First
      return part == kFirstPart ? std::string_view(c) : std::string_view();
    case 8:  // Last
      return part == kLastPart ? std::string_view(c) : std::string_view();
    case 10:  // Middle
      return part == kMiddlePart ? std::string_view(c) : std::string_view();
    case 11:  // Middle Last
      if (part == kLastPart) return fromSeparator(c, separators);
      if (part == kMiddlePart) {
        removeGroupAtEnd(c, separators);
        return c;
      }
      return {};
    case 12:  // Middle Last First
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      if (part == kLastPart) return fromSeparator(c, separators);
      removeGroupAtEnd(c, separators);
      return c;
    case 13:  // Middle First
      if (part == kFirstPart) return lastWord(c);
      if (part == kMiddlePart) {
        deleteLastWord(c);
        return c;
      }
      return {};
    case 14:  // Middle First Last
      if (part == kLastPart) return fromSeparator(c, separators);
      removeGroupAtEnd(c, separators);
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      return c;
    default:
      return {};
  }
}

// The words of `text` that entry `e` matched from word `p` on, joined as the
// entry had them: M.D. gives M.D., THE REV gives The Rev.
std::string matchedWords(std::string_view text, int p, const Entry& e) {
  std::string words;
  for (size_t i = 0; i < e.words.size(); ++i) {
    if (i > 0 && !e.words[i].joined) words += ' ';
    words += wordView(text, p + static_cast<int>(i));
  }
  return words;
}

// Every suffix found, as matchedWords, in the order of the table (each entry's
// words once). Looking up the first matching entry and dropping it until none
// is left meets the matching entries in table order, since the value itself
// never changes; so each entry is tried once.
std::string suffixElement(std::string_view copy, const NameTableIndex& distinctSuffixes) {
  const SearchText t(copy, distinctSuffixes.charset);
  std::string element;
  for (const Entry& e : distinctSuffixes.entries) {
    int p = entryPosition(e, t);
    if (p == 0) continue;
    if (!element.empty()) element += ' ';
    element += matchedWords(copy, p, e);
  }
  return element;
}

// An entry's words, one blank between them: JR and Jr. give JR, M.D. and
// M D give M D.
std::string normalisedForm(std::string_view entry, Charset charset) {
  return joinWords(searchForm(entry, charset), 1, ' ');
}

}  // namespace

NameTableIndex::NameTableIndex(const NameTable& table, Charset cs) : charset(cs) {
  int number = 0;
  for (const std::string& e : table) {
    Entry& entry = entries.emplace_back();
    entry.number = ++number;
    entry.length = e.size();
    const std::string form = searchForm(e, charset);
    bool blankBefore = false;
    for (size_t at = 0; at < form.size();) {
      if (isWordBreak(form[at])) {
        blankBefore = blankBefore || isWordBreak(e[at]);
        ++at;
        continue;
      }
      size_t end = at;
      while (end < form.size() && !isWordBreak(form[end])) ++end;
      entry.words.push_back(Word{form.substr(at, end - at), !entry.words.empty() && !blankBefore});
      blankBefore = false;
      at = end;
    }
    if (!entry.words.empty()) entry.firstWordSignature = wordSignature(entry.words.front().text);
  }
}

NameParser::NameParser(const NameTables& tables)
    : separators_(tables.separators, tables.charset),
      suffixes_(tables.suffixes, tables.charset),
      salutations_(tables.salutations, tables.charset) {
  NameTable distinct;
  distinct.appendAll(tables.suffixes);
  dropDuplicateEntries(distinct, tables.charset);
  distinctSuffixes_ = NameTableIndex(distinct, tables.charset);
}

std::string spaceAfterPunctuation(std::string_view text) {
  auto wantsBlank = [&](size_t i) {
    return (text[i] == '.' || text[i] == ',') && i + 1 < text.size() && text[i + 1] != ' ';
  };
  size_t blanks = 0;
  for (size_t i = 0; i < text.size(); ++i) blanks += wantsBlank(i);
  std::string out(text.size() + blanks, ' ');
  for (size_t i = 0, o = 0; i < text.size(); ++i, ++o) {
    out[o] = text[i];
    if (wantsBlank(i)) ++o;
  }
  return out;
}

void commasToBlanks(std::string& text, bool alsoPeriods) {
  for (char& c : text)
    if (c == ',' || (alsoPeriods && c == '.')) c = ' ';
}

void dropCommasAndPeriods(std::string& text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != ',' && c != '.') {
      text[out++] = c;
    } else if (i + 1 < text.size() && text[i + 1] != ' ') {
      text[out++] = ' ';
    }
  }
  text.resize(out);
}

int findTableEntry(std::string_view text, const NameTableIndex& table, const Entry** found) {
  const SearchText t(text, table.charset);
  // A blank record of a table file (no words) matches nothing; the entries after it still count.
  for (const Entry& e : table.entries) {
    if (int p = entryPosition(e, t)) {
      if (found) *found = &e;
      return p;
    }
  }
  return 0;
}

int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber, Charset charset) {
  const NameTableIndex index(table, charset);
  const Entry* found = nullptr;
  int p = findTableEntry(text, index, &found);
  if (p > 0 && entryNumber) *entryNumber = found->number;
  return p;
}

void removeTableEntries(std::string& text, const NameTableIndex& table) {
  const Entry* found = nullptr;
  // A match found only through punctuation inside a word ("X,A") names a word
  // the text does not have; removing nothing there would repeat for ever.
  for (int p; (p = findTableEntry(text, table, &found)) > 0;) {
    size_t before = text.size();
    eraseWords(text, p, wordsOf(*found));
    if (text.size() == before) break;
  }
}

void removeTableEntries(std::string& text, const NameTable& table) {
  removeTableEntries(text, NameTableIndex(table));
}

void removeLastNameGroup(std::string& text, int position, const NameTableIndex& separators) {
  const Entry* separator = nullptr;
  int p = findTableEntry(text, separators, &separator);
  if (p > 0)
    eraseWords(text, p, wordsOf(*separator) + 1);
  else
    eraseWords(text, position, 1);
}

void removeLastNameGroup(std::string& text, int position, const NameTable& separators) {
  removeLastNameGroup(text, position, NameTableIndex(separators));
}

void dropDuplicateEntries(NameTable& list, Charset charset) {
  std::set<std::string> seen;
  list.rewind(false);
  for (const std::string* e = list.moveNext(); e;) {
    if (seen.insert(normalisedForm(*e, charset)).second) {
      e = list.moveNext();
    } else {
      list.removeCurrent();
      e = list.current();
    }
  }
}

// Step 1: the value with a blank after its punctuation, commas as blanks,
// stripped.
const std::string& NameParser::workingCopy(std::string_view value) {
  if (haveCopy_ && value == value_) return copy_;
  value_.assign(value);
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  copy_ = spaceAfterPunctuation(value);
  commasToBlanks(copy_, false);
  trimBlanks(copy_);
  haveCopy_ = true;
  haveBare_ = false;
  return copy_;
}

// What the last, middle and first name are taken from.
const std::string& NameParser::withoutSalutationsAndSuffixes() {
  if (!haveBare_) {
    bare_ = copy_;
    removeTableEntries(bare_, salutations_);
    removeTableEntries(bare_, suffixes_);
    haveBare_ = true;
  }
  return bare_;
}

bool NameParser::parse(std::string_view value, int part, int formatCode, std::string& result) {
  result.clear();
  const std::string& copy = workingCopy(value);
  if (copy.empty()) return false;

  std::string_view element;  // a view of the copy or of element_
  switch (part) {
    case kSalutationPart: {
      const Entry* found = nullptr;
      if (int p = findTableEntry(copy, salutations_, &found)) {
        element_ = matchedWords(copy, p, *found);
        element = element_;
      }
      break;
    }
    case kSuffixPart:
      element_ = suffixElement(copy, distinctSuffixes_);
      element = element_;
      break;
    case kLastPart:
    case kMiddlePart:
    case kFirstPart:
      element_ = withoutSalutationsAndSuffixes();
      element = nameElement(element_, part, formatCode, separators_);
      break;
    default:
      break;
  }
  element = stripBlanks(element);
  if (element.empty()) return false;
  result.assign(element);
  if (part == kLastPart)
    dropCommasAndPeriods(result);
  else if (part == kMiddlePart || part == kFirstPart)
    commasToBlanks(result, false);
  trimBlanks(result);
  return !result.empty();
}

bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result) {
  return NameParser(tables).parse(value, part, formatCode, result);
}

}  // namespace ac
