#include "engine/reference/name_parser_reference.h"

#include <algorithm>
#include <set>

#include "util/text.h"
#include "util/utf8.h"

namespace ac::reference {

namespace {

using Entry = NameParser::Entry;
using Table = NameParser::Table;
using Place = NameParser::Place;

// Callers pass these numbers as `part`, so changing one changes what a stored target asks for.
enum NamePart { kLastPart = 1, kMiddlePart = 2, kFirstPart = 3, kSuffixPart = 4, kSalutationPart = 5 };

// Upper case, every comma and period a blank.
// Upper case, every comma and period a blank; in UTF-8 the Latin letters
// upper-cased too.
std::string searchForm(std::string_view text, Charset charset) {
  std::string t(text);
  for (char& c : t) {
    if (c == ',' || c == '.') c = ' ';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (charset != Charset::kPc) upperLetters(t.data(), t.size(), charset);
  return t;
}

Entry entryOf(const std::string& e, Charset charset) {
  Entry entry{e.size(), {}, charset, Place::kAnywhere};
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
    entry.words.push_back({form.substr(at, end - at), !entry.words.empty() && !blankBefore});
    blankBefore = false;
    at = end;
  }
  return entry;
}

Table tableOf(const NameTable& list, Charset charset) {
  Table t;
  for (const std::string& e : list) t.push_back(entryOf(e, charset));
  return t;
}

// The first word number of `text` from `from` on, where `e` may stand, from
// which its words are those of `e`, or 0.
int position(std::string_view text, const Entry& e, int from = 1) {
  if (e.words.empty() || e.length > text.size() || e.place == Place::kOpeningOnly) return 0;
  if (e.place == Place::kNotFirst) from = std::max(from, 2);
  const std::string form = searchForm(text, e.charset);
  const int n = wordCount(form);
  const int k = static_cast<int>(e.words.size());
  for (int p = from; p + k - 1 <= n; ++p) {
    int i = 0;
    while (i < k && wordView(form, p + i) == e.words[i].text) ++i;
    if (i == k) return p;
  }
  return 0;
}

// Table order decides, not the order in the text: with MR listed before DR, the text DR MR SMITH
// gives MR at word 2. `found` is left alone when there is no match.
int findEntry(std::string_view text, const Table& table, const Entry** found = nullptr) {
  for (const Entry& e : table) {
    if (int p = position(text, e)) {
      if (found) *found = &e;
      return p;
    }
  }
  return 0;
}

int wordsOf(const Entry& e) { return static_cast<int>(e.words.size()); }

void removeEntries(std::string& text, const Table& table) {
  const Entry* e = nullptr;
  // One pass takes out one occurrence, so an entry that stands twice goes twice.
  for (int p; (p = findEntry(text, table, &e)) > 0;) {
    const size_t before = text.size();
    eraseWords(text, p, wordsOf(*e));
    // The position was counted with commas and periods as blanks, but eraseWords counts in the
    // text itself. If nothing went, the same entry would be found again without end.
    if (text.size() == before) break;
  }
}

// The last name's words: from the start, the separator and the word after
// it; from the end, the separator and all after it; else the one word.
void removeGroup(std::string& text, int position, const Table& separators) {
  const Entry* e = nullptr;
  // `e` is set only when `p` is not 0, so that case has to be tested first.
  const int p = findEntry(text, separators, &e);
  if (p == 0) eraseWords(text, position, 1);
  else if (position == 1) eraseWords(text, 1, wordsOf(*e) + 1);
  else eraseWords(text, p, wordCount(text));
}

void deleteLastWord(std::string& text) { eraseWords(text, wordCount(text), 1); }

std::string lastWord(const std::string& text) { return wordAt(text, wordCount(text)); }

// With the separator VAN, JOHN VAN DYKE gives VAN DYKE; without a separator the last word is the
// last name.
std::string fromSeparator(std::string text, const Table& separators) {
  int p = findEntry(text, separators);
  if (p == 0) return lastWord(text);
  eraseWords(text, 1, p - 1);
  return text;
}

std::string leadingLastName(std::string text, const Table& separators) {
  const Entry* e = nullptr;
  if (findEntry(text, separators, &e) == 0) return wordAt(text, 1);
  // Keeps the separator and one word: with VAN, words from the third on go, and VAN DYKE JOHN
  // gives VAN DYKE. The count can exceed the words left, so eraseWords has to stop at the end.
  eraseWords(text, wordsOf(*e) + 2, wordCount(text));
  return text;
}

std::string nameElement(std::string c, int part, int formatCode, const Table& separators) {
  const int end = wordCount(c);
  switch (formatCode) {
    case 1: {  // First Middle Last
      if (part == kLastPart) return fromSeparator(c, separators);
      removeGroup(c, end, separators);
      // John and Jane: a couple's first names.
      std::string second = searchForm(wordAt(c, 2), Charset::kPc);
      trimBlanks(second);
      const int first = wordCount(c) >= 3 && (second == "AND" || second == "&") ? 3 : 1;
      if (part == kFirstPart) {
        if (first == 1) return wordAt(c, 1);
        eraseWords(c, first + 1, wordCount(c));
        return c;
      }
      eraseWords(c, 1, first);
      return c;
    }
    case 2:  // Last First Middle
      if (part == kLastPart) return leadingLastName(c, separators);
      removeGroup(c, 1, separators);
      if (part == kFirstPart) return wordAt(c, 1);
      eraseWords(c, 1, 1);
      return c;
    case 5:  // Last Middle First
      if (part == kLastPart) return leadingLastName(c, separators);
      removeGroup(c, 1, separators);
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      return c;
    case 6:  // First Middle
      if (part == kMiddlePart) {
        eraseWords(c, 1, 1);
        return c;
      }
      return part == kFirstPart ? wordAt(c, 1) : std::string();
    case 7:  // First
      return part == kFirstPart ? c : std::string();
    case 8:  // Last
      return part == kLastPart ? c : std::string();
    case 10:  // Middle
      return part == kMiddlePart ? c : std::string();
    case 11:  // Middle Last
      if (part == kLastPart) return fromSeparator(c, separators);
      if (part == kMiddlePart) {
        removeGroup(c, end, separators);
        return c;
      }
      return {};
    case 12:  // Middle Last First
      if (end == 1) return part == kLastPart ? c : std::string();
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      if (part == kLastPart) return fromSeparator(c, separators);
      removeGroup(c, wordCount(c), separators);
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
      removeGroup(c, end, separators);
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      return c;
    default: return {};
  }
}

// Last, First Middle, the last name's `last` words known.
std::string lastCommaFirst(std::string c, int part, int last) {
  if (part == kLastPart) {
    eraseWords(c, last + 1, wordCount(c));
    return c;
  }
  eraseWords(c, 1, last);
  if (part == kFirstPart) return wordAt(c, 1);
  eraseWords(c, 1, 1);
  return c;
}

// The text's words that `e` matched from word `p` on, joined as the entry had them.
std::string matchedWords(std::string_view text, int p, const Entry& e) {
  std::string words;
  for (size_t i = 0; i < e.words.size(); ++i) {
    // With the entry M.D., the words M. and D. of the text come out as M.D. again.
    if (i > 0 && !e.words[i].joined) words += ' ';
    words += wordView(text, p + static_cast<int>(i));
  }
  return words;
}

// Whether the words of `text` from word `p` on are those of `e`, ignoring
// where it may stand.
bool wordsAt(std::string_view text, int p, const Entry& e) {
  if (e.words.empty() || e.length > text.size()) return false;
  const std::string form = searchForm(text, e.charset);
  for (size_t i = 0; i < e.words.size(); ++i)
    if (wordAt(form, p + static_cast<int>(i)) != e.words[i].text) return false;
  return true;
}

// Whether salutation `e` stands at word `p` of the name `text`: SR. and D.
// only as the first word of three or more.
bool matchesAt(std::string_view text, int p, const Entry& e) {
  if (e.place == Place::kOpeningOnly && (p != 1 || wordCount(text) < 3)) return false;
  return wordsAt(text, p, e);
}

// The first entry of `table` at word `p` of `text`, its words within the
// first `end` words, wherever it may stand.
const Entry* entryAt(std::string_view text, int p, int end, const Table& table) {
  for (const Entry& e : table)
    if (p + wordsOf(e) - 1 <= end && wordsAt(text, p, e)) return &e;
  return nullptr;
}

// A value of one comma, written Last, First Middle: the last name before the
// comma (one word, or Separators entries and one word) and more than
// suffixes after it. How many words the last name is, else 0.
int lastNameBeforeComma(std::string_view value, const Table& separators, const Table& suffixes) {
  const size_t comma = value.find(',');
  if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos) return 0;
  const std::string_view before = value.substr(0, comma), after = value.substr(comma + 1);
  const int tail = wordCount(searchForm(after, Charset::kPc));
  int p = 1;
  while (p <= tail) {
    const Entry* e = entryAt(after, p, tail, suffixes);
    if (!e) break;
    p += wordsOf(*e);
  }
  if (p > tail) return 0;
  const int head = wordCount(searchForm(before, Charset::kPc));
  if (head == 0) return 0;
  for (p = 1; p < head;) {
    const Entry* e = entryAt(before, p, head - 1, separators);
    if (!e) return 0;
    p += wordsOf(*e);
  }
  return head;
}

// The salutations that open the name, in a row or joined by AND or &: the
// element as the entries had their words, and how many words it takes.
int leadingSalutations(const std::string& copy, const Table& salutations, std::string* element) {
  // The form serves only to recognize AND and &, which are ASCII, so the value's charset does not
  // matter here.
  const std::string form = searchForm(copy, Charset::kPc);
  // `p` is the first word not yet taken. In Mr. and Mrs. John Smith it goes from 1 to 2 to 4, and
  // the result is 3 words.
  int p = 1;
  for (;;) {
    const Entry* found = nullptr;
    int at = p;
    // The first entry in table order that fits wins, even if a later one would take more words.
    for (const Entry& e : salutations)
      if (matchesAt(copy, at, e)) {
        found = &e;
        break;
      }
    std::string joining;
    // A joining word counts only after a salutation and only with another one behind it, so in Mr.
    // and John just the first word is taken.
    if (!found && p > 1) {
      const std::string w = wordAt(form, p);
      if (w == "AND" || w == "&") {
        at = p + 1;
        for (const Entry& e : salutations)
          if (matchesAt(copy, at, e)) {
            found = &e;
            break;
          }
        if (found) joining = wordAt(copy, p);
      }
    }
    if (!found) return p - 1;
    // A null `element` asks for the count alone.
    if (element) {
      for (const std::string& piece : {joining, matchedWords(copy, at, *found)}) {
        if (piece.empty()) continue;
        if (!element->empty()) *element += ' ';
        *element += piece;
      }
    }
    p = at + wordsOf(*found);
  }
}

// Parts in double quotes or parentheses are nicknames and go, with the
// blanks after them; a whole suffix entry in parentheses only loses them.
std::string withoutNicknames(std::string text, const Table& suffixes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char open = text[i];
    const bool starts = (open == '"' || open == '(') && (i == 0 || text[i - 1] == ' ');
    // An opening mark counts only at the start of a word, and its closing mark only at the end of
    // one. Without such a pair the character stays as ordinary text.
    const size_t close = starts ? text.find(open == '"' ? '"' : ')', i + 1) : std::string::npos;
    if (close == std::string::npos || (close + 1 < text.size() && text[close + 1] != ' ')) {
      out += open;
      continue;
    }
    const std::string inner = text.substr(i + 1, close - i - 1);
    const Entry* e = nullptr;
    // The entry must start at the first word and cover all of them, so (Jr.) keeps its text as a
    // suffix while (Jr. Bob) goes as a nickname.
    if (open == '(' && findEntry(inner, suffixes, &e) == 1 &&
        wordsOf(*e) == wordCount(searchForm(inner, e->charset))) {
      text.erase(close, 1);
      out += inner;
      // With the closing mark erased, the loop's own step lands on the character after it.
      i = close - 1;
      continue;
    }
    // The blanks after the nickname go and the one before stays, so John "Jack" Smith becomes John
    // Smith with a single blank.
    i = close;
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

// The entries whose words are not those of an earlier entry.
NameTable distinctEntries(const NameTable& list, Charset charset) {
  // JR and Jr. share the key JR, and the first one listed stays. Without this the suffix element
  // would repeat the same words for each spelling.
  NameTable out;
  std::set<std::string> seen;
  for (const std::string& e : list)
    if (seen.insert(joinWords(searchForm(e, charset), 1, ' ')).second) out.append(e);
  return out;
}

// Makes separate words of run-together initials: J.R. becomes J. R., with no blank added at the
// end.
std::string spaceAfterPunctuation(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if ((text[i] == '.' || text[i] == ',') && i + 1 < text.size() && text[i + 1] != ' ') out += ' ';
  }
  return out;
}

void commasToBlanks(std::string& text) {
  for (char& c : text)
    if (c == ',') c = ' ';
}

// A comma is one blank, and none beside another blank; between two blanks
// it takes one of them with it.
std::string commasAsOneBlank(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ',') out += text[i];
    else if (i + 1 < text.size() && text[i + 1] == ' ' && !out.empty() && out.back() == ' ') ++i;
    else if (i + 1 < text.size() && text[i + 1] != ' ' && (out.empty() || out.back() != ' ')) out += ' ';
  }
  return out;
}

// A period before a blank just goes, so ST. JOHN becomes ST JOHN; one inside a word turns into a
// blank.
void dropCommasAndPeriods(std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != ',' && c != '.') out += c;
    else if (i + 1 < text.size() && text[i + 1] != ' ') out += ' ';
  }
  text = out;
}

}  // namespace

NameParser::NameParser(const NameTables& tables)
    : separators_(tableOf(tables.separators, tables.charset)),
      suffixes_(tableOf(tables.suffixes, tables.charset)),
      distinctSuffixes_(tableOf(distinctEntries(tables.suffixes, tables.charset), tables.charset)),
      salutations_(tableOf(tables.salutations, tables.charset)) {
  size_t i = 0;
  for (const std::string& text : tables.separators) {
    const std::string t(trimView(text, 'B', ' '));
    if (separators_[i].words.size() == 1 && !t.empty() && t[0] >= 'a' && t[0] <= 'z')
      separators_[i].place = Place::kNotFirst;
    ++i;
  }
  i = 0;
  for (const std::string& text : tables.salutations) {
    Entry& e = salutations_[i++];
    bool suffix = false;
    for (const Entry& x : suffixes_) {
      if (x.words.size() != e.words.size() || e.words.empty()) continue;
      bool same = true;
      for (size_t w = 0; w < x.words.size(); ++w) same = same && x.words[w].text == e.words[w].text;
      suffix = suffix || same;
    }
    std::string t(trimView(text, 'B', ' '));
    bool initial = false;
    if (t.size() >= 2 && t.back() == '.') {
      t.pop_back();
      const unsigned char c = static_cast<unsigned char>(t[0]);
      initial = t.size() == 1 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
                              : tables.charset == Charset::kUtf8 && c >= 0xC2 && utf8SequenceAt(t, 0) == t.size();
    }
    if (suffix || initial) e.place = Place::kOpeningOnly;
  }
}

bool NameParser::parse(std::string_view value, int part, int formatCode, std::string& result) const {
  result.clear();
  std::string copy = withoutNicknames(spaceAfterPunctuation(commasAsOneBlank(value)), suffixes_);
  trimBlanks(copy);
  if (copy.empty()) return false;

  std::string element;
  switch (part) {
    case kSalutationPart: {
      const Entry* e = nullptr;
      if (leadingSalutations(copy, salutations_, &element) > 0) break;
      if (int p = findEntry(copy, salutations_, &e)) element = matchedWords(copy, p, *e);
      break;
    }
    case kSuffixPart: {
      // Every suffix found, in table order, each entry's words once, but in
      // the salutations that open the name.
      const int from = leadingSalutations(copy, salutations_, nullptr) + 1;
      for (const Entry& e : distinctSuffixes_) {
        if (int p = position(copy, e, from)) {
          if (!element.empty()) element += ' ';
          element += matchedWords(copy, p, e);
        }
      }
      break;
    }
    case kLastPart:
    case kMiddlePart:
    case kFirstPart: {
      std::string bare = copy;
      eraseWords(bare, 1, leadingSalutations(copy, salutations_, nullptr));
      removeEntries(bare, salutations_);
      removeEntries(bare, suffixes_);
      const bool laterLast = formatCode == 1 || formatCode == 11 || formatCode == 12 || formatCode == 14;
      const int last = laterLast ? lastNameBeforeComma(value, separators_, suffixes_) : 0;
      element = last > 0 ? lastCommaFirst(bare, part, last) : nameElement(bare, part, formatCode, separators_);
      break;
    }
    default: break;
  }
  trimBlanks(element);
  if (element.empty()) return false;
  result = element;
  if (part == kLastPart) dropCommasAndPeriods(result);
  else if (part == kMiddlePart || part == kFirstPart) commasToBlanks(result);
  trimBlanks(result);
  return !result.empty();
}

// Runs the parser of the outer namespace, not the one above, through its string or its view
// overload, and leaves the outcome in a string either way.
bool parseEitherForm(ac::NameParser& parser, std::string_view value, int part, int formatCode, bool asView,
                     std::string& result) {
  if (!asView) return parser.parse(value, part, formatCode, result);
  std::string_view view;
  const bool found = parser.parse(value, part, formatCode, view);
  result.assign(view);
  return found;
}

}  // namespace ac::reference
