#include "convert/name_parser.h"

#include <set>

#include "util/text.h"

namespace ac {

namespace {

enum NamePart { kLastPart = 1, kMiddlePart = 2, kFirstPart = 3, kSuffixPart = 4, kSalutationPart = 5 };

std::string normalisedForSearch(std::string_view s) {
  std::string t = upperAscii(s);
  commasToBlanks(t, true);
  return t;
}

std::string stripBlanks(std::string_view s) { return trimChar(s, 'B', ' '); }

void deleteLastWord(std::string& text) { text = deleteWords(text, wordCount(text), 1); }

std::string lastWord(std::string_view text) { return wordAt(text, wordCount(text)); }

// The words from the first separator entry to the end, else the last word.
std::string fromSeparator(std::string_view text, const NameTable& separators) {
  int p = findTableEntry(text, separators);
  if (p > 0) return deleteWords(text, 1, p - 1);
  return lastWord(text);
}

// Format 2 and 5: a last name opening with a separator of k words is its
// first k + 1 words.
std::string leadingLastName(const std::string& text, const NameTable& separators) {
  int entry = 0;
  if (findTableEntry(text, separators, &entry) > 0) {
    int k = wordCount(*separators.itemAt(entry));
    return deleteWords(text, k + 2, wordCount(text));
  }
  return wordAt(text, 1);
}

void removeGroupAtStart(std::string& text, const NameTable& separators) {
  removeLastNameGroup(text, 1, separators);
}

void removeGroupAtEnd(std::string& text, const NameTable& separators) {
  removeLastNameGroup(text, wordCount(text), separators);
}

// The element of a last, middle or first name part, by name format; `c` is the
// value without salutations and suffixes and may be consumed.
std::string nameElement(std::string& c, int part, int formatCode, const NameTable& separators) {
  switch (formatCode) {
    case 1:  // First Middle Last
      if (part == kLastPart) return fromSeparator(c, separators);
      if (part == kMiddlePart) {
        removeGroupAtEnd(c, separators);
        return deleteWords(c, 1, 1);
      }
      return wordAt(c, 1);
    case 2:  // Last First Middle
    case 5:  // Last Middle First
      if (part == kLastPart) return leadingLastName(c, separators);
      removeGroupAtStart(c, separators);
      if (formatCode == 2) return part == kMiddlePart ? deleteWords(c, 1, 1) : wordAt(c, 1);
      if (part == kMiddlePart) {
        deleteLastWord(c);
        return c;
      }
      return lastWord(c);
    case 6:  // First Middle
      if (part == kMiddlePart) return deleteWords(c, 1, 1);
      if (part == kFirstPart) return wordAt(c, 1);
      return {};
    case 7:  // First
      return part == kFirstPart ? c : std::string();
    case 8:  // Last
      return part == kLastPart ? c : std::string();
    case 10:  // Middle
      return part == kMiddlePart ? c : std::string();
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

// Every suffix found, one word of the value each, in the order of the table.
std::string suffixElement(const std::string& copy, const NameTable& suffixes) {
  NameTable pending;
  pending.appendAll(suffixes);
  dropDuplicateEntries(pending);
  std::string element;
  int entry = 0;
  for (int p; (p = findTableEntry(copy, pending, &entry)) > 0;) {
    if (!element.empty()) element += ' ';
    element += wordAt(copy, p);
    pending.seek(entry);
    pending.removeCurrent();
  }
  return element;
}

}  // namespace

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

int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber) {
  const std::string t = normalisedForSearch(text);
  // Reused for every entry, so a search allocates only for words of unusual length.
  std::string word;
  int number = 0;
  for (const std::string& e : table) {
    ++number;
    if (e.size() > t.size()) continue;
    int p = 0;
    int i = 0;
    bool matched = true;
    for (size_t at = 0; matched;) {
      while (at < e.size() && (e[at] == ' ' || e[at] == '\0')) ++at;
      if (at == e.size()) break;
      word.clear();
      for (; at < e.size() && e[at] != ' ' && e[at] != '\0'; ++at) {
        char c = e[at];
        if (c == ',' || c == '.') c = ' ';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        word += c;
      }
      ++i;
      int found = findPhrase(t, word);
      if (i == 1) p = found;
      matched = found != 0 && found == p + i - 1;
    }
    // A blank record of a table file (no words) matches nothing; the entries after it still count.
    if (matched && i > 0) {
      if (entryNumber) *entryNumber = number;
      return p;
    }
  }
  return 0;
}

void removeTableEntries(std::string& text, const NameTable& table) {
  int entry = 0;
  for (int p; (p = findTableEntry(text, table, &entry)) > 0;)
    text = deleteWords(text, p, wordCount(*table.itemAt(entry)));
}

void removeLastNameGroup(std::string& text, int position, const NameTable& separators) {
  int entry = 0;
  int p = findTableEntry(text, separators, &entry);
  if (p > 0)
    text = deleteWords(text, p, wordCount(*separators.itemAt(entry)) + 1);
  else
    text = deleteWords(text, position, 1);
}

void dropDuplicateEntries(NameTable& list) {
  std::set<std::string> seen;
  list.rewind(false);
  for (const std::string* e = list.moveNext(); e;) {
    std::string key = upperAscii(*e);
    commasToBlanks(key, true);
    if (seen.insert(joinWords(key, 0, ' ')).second) {
      e = list.moveNext();
    } else {
      list.removeCurrent();
      e = list.current();
    }
  }
}

bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result) {
  result.clear();
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  std::string copy = spaceAfterPunctuation(value);
  commasToBlanks(copy, false);
  copy = stripBlanks(copy);
  if (copy.empty()) return false;

  std::string element;
  switch (part) {
    case kSalutationPart: {
      int p = findTableEntry(copy, tables.salutations);
      if (p > 0) element = wordAt(copy, p);
      break;
    }
    case kSuffixPart:
      element = suffixElement(copy, tables.suffixes);
      break;
    case kLastPart:
    case kMiddlePart:
    case kFirstPart:
      removeTableEntries(copy, tables.salutations);
      removeTableEntries(copy, tables.suffixes);
      element = nameElement(copy, part, formatCode, tables.separators);
      break;
    default:
      break;
  }
  element = stripBlanks(element);
  if (element.empty()) return false;
  if (part == kLastPart || part == kMiddlePart || part == kFirstPart)
    commasToBlanks(element, part == kLastPart);
  result = stripBlanks(element);
  return !result.empty();
}

}  // namespace ac
