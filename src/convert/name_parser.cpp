#include "convert/name_parser.h"

#include <set>

#include "util/text.h"

namespace ac {

namespace {

enum NamePart { kLastPart = 1, kMiddlePart = 2, kFirstPart = 3, kSuffixPart = 4, kSalutationPart = 5 };

using Entry = NameTableIndex::Entry;

bool isWordEnd(char c) { return c == ' ' || c == '\0'; }

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The text as the tables are matched against it: upper case, with every comma
// and period a blank.
void searchForm(std::string_view text, std::string& t) {
  t.assign(text);
  for (char& c : t) c = (c == ',' || c == '.') ? ' ' : upperChar(c);
}

// Word number of `t` (a search form) at which the words of `e` stand in a
// row, or 0. The first word gives the position; each later one must follow it.
int entryPosition(const Entry& e, std::string_view t) {
  if (e.length > t.size() || e.words.empty()) return 0;
  int p = 0;
  for (size_t i = 0; i < e.words.size(); ++i) {
    int found = findPhrase(t, e.words[i]);
    if (i == 0) p = found;
    if (found == 0 || found != p + static_cast<int>(i)) return 0;
  }
  return p;
}

int wordsOf(const Entry& e) { return static_cast<int>(e.words.size()); }

std::string_view stripBlanks(std::string_view s) { return trimView(s, 'B', ' '); }

void stripBlanksInPlace(std::string& s) {
  s.erase(s.find_last_not_of(' ') + 1);  // npos + 1 is 0: nothing but blanks
  s.erase(0, s.find_first_not_of(' '));
}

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

// Every suffix found, one word of the value each, in the order of the table
// (each normalised form once). The value does not change between look-ups, so
// taking the first match and dropping it until none is left meets the
// entries that match in table order.
std::string suffixElement(std::string_view copy, const NameTableIndex& distinctSuffixes) {
  std::string t;
  searchForm(copy, t);
  std::string element;
  for (const Entry& e : distinctSuffixes.entries) {
    int p = entryPosition(e, t);
    if (p == 0) continue;
    if (!element.empty()) element += ' ';
    element += wordView(copy, p);
  }
  return element;
}

// JR, Jr. and J R all give JR.
std::string normalisedForm(std::string_view entry) {
  std::string key;
  searchForm(entry, key);
  return joinWords(key, 0, ' ');
}

}  // namespace

NameTableIndex::NameTableIndex(const NameTable& table) {
  int number = 0;
  for (const std::string& e : table) {
    Entry& entry = entries.emplace_back();
    entry.number = ++number;
    entry.length = e.size();
    for (size_t at = 0; at < e.size();) {
      while (at < e.size() && isWordEnd(e[at])) ++at;
      size_t end = at;
      while (end < e.size() && !isWordEnd(e[end])) ++end;
      if (end > at) {
        std::string& word = entry.words.emplace_back();
        searchForm(std::string_view(e).substr(at, end - at), word);
      }
      at = end;
    }
  }
}

NameIndex::NameIndex(const NameTables& tables)
    : separators(tables.separators), suffixes(tables.suffixes), salutations(tables.salutations) {
  NameTable distinct;
  distinct.appendAll(tables.suffixes);
  dropDuplicateEntries(distinct);
  distinctSuffixes = NameTableIndex(distinct);
}

std::string spaceAfterPunctuation(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if ((text[i] == '.' || text[i] == ',') && i + 1 < text.size() && text[i + 1] != ' ') out += ' ';
  }
  return out;
}

void commasToBlanks(std::string& text, bool alsoPeriods) {
  for (char& c : text)
    if (c == ',' || (alsoPeriods && c == '.')) c = ' ';
}

int findTableEntry(std::string_view text, const NameTableIndex& table, const Entry** found) {
  std::string t;
  searchForm(text, t);
  // A blank record of a table file (no words) matches nothing; the entries after it still count.
  for (const Entry& e : table.entries) {
    if (int p = entryPosition(e, t)) {
      if (found) *found = &e;
      return p;
    }
  }
  return 0;
}

int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber) {
  const NameTableIndex index(table);
  const Entry* found = nullptr;
  int p = findTableEntry(text, index, &found);
  if (p > 0 && entryNumber) *entryNumber = found->number;
  return p;
}

void removeTableEntries(std::string& text, const NameTableIndex& table) {
  const Entry* found = nullptr;
  for (int p; (p = findTableEntry(text, table, &found)) > 0;) eraseWords(text, p, wordsOf(*found));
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

void dropDuplicateEntries(NameTable& list) {
  std::set<std::string> seen;
  list.rewind(false);
  for (const std::string* e = list.moveNext(); e;) {
    if (seen.insert(normalisedForm(*e)).second) {
      e = list.moveNext();
    } else {
      list.removeCurrent();
      e = list.current();
    }
  }
}

bool parseName(const NameIndex& names, std::string_view value, int part, int formatCode,
               std::string& result) {
  result.clear();
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  std::string copy = spaceAfterPunctuation(value);
  commasToBlanks(copy, false);
  stripBlanksInPlace(copy);
  if (copy.empty()) return false;

  std::string suffixes;  // the suffix element is assembled; the others are views of the copy
  std::string_view element;
  switch (part) {
    case kSalutationPart:
      // Only the first word of a salutation of several words.
      element = wordView(copy, findTableEntry(copy, names.salutations));
      break;
    case kSuffixPart:
      suffixes = suffixElement(copy, names.distinctSuffixes);
      element = suffixes;
      break;
    case kLastPart:
    case kMiddlePart:
    case kFirstPart:
      removeTableEntries(copy, names.salutations);
      removeTableEntries(copy, names.suffixes);
      element = nameElement(copy, part, formatCode, names.separators);
      break;
    default:
      break;
  }
  element = stripBlanks(element);
  if (element.empty()) return false;
  result.assign(element);
  if (part == kLastPart || part == kMiddlePart || part == kFirstPart)
    commasToBlanks(result, part == kLastPart);
  stripBlanksInPlace(result);
  return !result.empty();
}

bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result) {
  return parseName(NameIndex(tables), value, part, formatCode, result);
}

}  // namespace ac
