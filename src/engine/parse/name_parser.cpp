#include "engine/parse/name_parser.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

enum NamePart { kLastPart = 1, kMiddlePart = 2, kFirstPart = 3, kSuffixPart = 4, kSalutationPart = 5 };

using Match = NameTableIndex::Match;

// The AND or & of a couple's salutations: a match of no entry.
constexpr uint32_t kJoiningWord = UINT32_MAX;

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Tables are matched against a text in its search form: upper case, with
// every comma and period a blank.
char searchChar(char c) { return (c == ',' || c == '.') ? ' ' : upperChar(c); }

// UTF-8 upper-casing keeps every character's length, so a position in the
// search form is the same in the text.
std::string searchForm(std::string_view text, Charset charset) {
  std::string t(text);
  for (char& c : t) c = searchChar(c);
  if (charset == Charset::kUtf8) upperLatinUtf8(t.data(), t.size());
  return t;
}

// FNV-1a, one byte at a time as the words are read.
constexpr uint64_t kHashBasis = 14695981039346656037ull;
constexpr uint64_t kHashPrime = 1099511628211ull;
inline uint64_t hashStep(uint64_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * kHashPrime; }

// The low bits of FNV-1a depend on the low bits of the bytes only, so the slot
// comes from the high bits of a multiply.
inline size_t slotOf(uint64_t hash, size_t capacity) {
  return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 40) & (capacity - 1);
}

void deleteLastWord(std::string& text) { eraseWords(text, wordCount(text), 1); }

std::string_view lastWord(std::string_view text) { return wordView(text, wordCount(text)); }

int wordsOf(const NameTableIndex& table, Match m) { return static_cast<int>(table.entry(m.entry).wordCount); }

// An entry's words, one blank between them: JR and Jr. give JR, M.D. and
// M D give M D.
std::string normalisedForm(std::string_view entry, Charset charset) {
  return joinWords(searchForm(entry, charset), 1, ' ');
}

Match findIn(std::string_view text, const NameTableIndex& table, const NameWords& known, WordFinder& finder) {
  const std::vector<uint32_t>& words = finder.find(text, known);
  return table.find(words.data(), words.size(), text.size());
}

}  // namespace

// ---- The index ----------------------------------------------------------

uint64_t NameWords::hash(std::string_view word) {
  uint64_t h = kHashBasis;
  for (char c : word) h = hashStep(h, c);
  return h;
}

uint32_t NameWords::lookup(std::string_view word, uint64_t h) const {
  if (slots_.empty()) return kUnknown;
  const size_t mask = slots_.size() - 1;
  for (size_t at = slotOf(h, slots_.size());; at = (at + 1) & mask) {
    const Slot& s = slots_[at];
    if (s.number == kUnknown) return kUnknown;
    if (s.hash != h) continue;
    const Span& w = spans_[s.number];
    if (w.size == word.size() && std::memcmp(chars_.data() + w.begin, word.data(), w.size) == 0)
      return s.number;
  }
}

uint32_t NameWords::add(std::string_view word) {
  const uint64_t h = hash(word);
  if (uint32_t known = lookup(word, h); known != kUnknown) return known;
  if (2 * (spans_.size() + 1) > slots_.size()) grow();
  const uint32_t number = static_cast<uint32_t>(spans_.size());
  spans_.push_back(Span{static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(word.size())});
  chars_.append(word);
  const size_t mask = slots_.size() - 1;
  size_t at = slotOf(h, slots_.size());
  while (slots_[at].number != kUnknown) at = (at + 1) & mask;
  slots_[at] = Slot{h, number};
  return number;
}

void NameWords::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<size_t>(16, 2 * old.size()), Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.number == kUnknown) continue;
    size_t at = slotOf(s.hash, slots_.size());
    while (slots_[at].number != kUnknown) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

NameTableIndex::NameTableIndex(const NameTable& table, NameWords& words, Charset charset) {
  for (const std::string& e : table) {
    Entry entry{static_cast<uint32_t>(e.size()), static_cast<uint32_t>(words_.size()), 0};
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
      words_.push_back(words.add(std::string_view(form).substr(at, end - at)));
      joined_.push_back(entry.wordCount > 0 && !blankBefore);
      ++entry.wordCount;
      blankBefore = false;
      at = end;
    }
    entries_.push_back(entry);
  }

  // Group the entries by first word, keeping table order within each group;
  // a blank record (no words) matches nothing.
  std::vector<uint32_t> groupSize(words.size(), 0);
  for (const Entry& e : entries_)
    if (e.wordCount > 0) ++groupSize[words_[e.firstWord]];
  groups_.resize(words.size());
  uint32_t at = 0;
  for (size_t w = 0; w < groups_.size(); ++w) {
    groups_[w] = Group{at, at};
    at += groupSize[w];
  }
  candidates_.resize(at);
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].wordCount > 0) candidates_[groups_[words_[entries_[i].firstWord]].end++] = i;
}

NameTableIndex::Match NameTableIndex::find(const uint32_t* words, size_t count, size_t textSize) const {
  Match best;
  uint32_t bestEntry = UINT32_MAX;
  // Words from the left: an entry's first match is its leftmost, and an entry
  // earlier in the table than the best so far replaces it.
  for (size_t p = 0; p < count && bestEntry > 0; ++p) {
    const Candidates c = candidates(words[p]);
    for (const uint32_t* i = c.begin; i != c.end && *i < bestEntry; ++i) {
      const Entry& e = entries_[*i];
      if (e.length > textSize || !matches(e, words + p, count - p)) continue;
      bestEntry = *i;
      best = Match{static_cast<int>(p + 1), *i};
      break;
    }
  }
  return best;
}

const std::vector<uint32_t>& WordFinder::find(std::string_view text, const NameWords& known) {
  form_.resize(text.size());
  words_.clear();
  wordsAgree_ = true;
  bool inWord = false, inTextWord = false;
  int wordsInTextWord = 0;
  size_t start = 0;
  uint64_t h = kHashBasis;
  if (charset_ == Charset::kUtf8) {
    for (size_t i = 0; i < text.size(); ++i) form_[i] = searchChar(text[i]);
    upperLatinUtf8(form_.data(), form_.size());
  }
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    const char f = i == text.size() ? ' ' : charset_ == Charset::kUtf8 ? form_[i] : searchChar(c);
    if (i < text.size()) form_[i] = f;
    if (!isWordBreak(f)) {
      if (!inWord) {
        inWord = true;
        start = i;
        h = kHashBasis;
        ++wordsInTextWord;
      }
      h = hashStep(h, f);
    } else if (inWord) {
      inWord = false;
      words_.push_back(known.lookup(std::string_view(form_).substr(start, i - start), h));
    }
    if (!isWordBreak(c)) {
      inTextWord = true;
    } else if (inTextWord) {
      inTextWord = false;
      if (wordsInTextWord != 1) wordsAgree_ = false;
      wordsInTextWord = 0;
    }
  }
  return words_;
}

// ---- The parser ---------------------------------------------------------

NameParser::NameParser(const NameTables& tables)
    : separators_(tables.separators, words_, tables.charset),
      suffixes_(tables.suffixes, words_, tables.charset),
      salutations_(tables.salutations, words_, tables.charset),
      copyWords_(tables.charset),
      scratch_(tables.charset) {
  NameTable distinct;
  distinct.appendAll(tables.suffixes);
  dropDuplicateEntries(distinct, tables.charset);
  distinctSuffixes_ = NameTableIndex(distinct, words_, tables.charset);
  andWord_ = words_.add("AND");
  ampersandWord_ = words_.add("&");
  suffixFound_.assign(distinctSuffixes_.size(), 0);
}

// Step 1: the value with a blank after its punctuation, commas as blanks,
// stripped; and its words.
void NameParser::workingCopy(std::string_view value) {
  if (haveCopy_ && value == value_) return;
  value_.assign(value);
  // No fixed-size copy: values that gain blanks after their punctuation are
  // parsed whole (at most one blank per character).
  // A comma is one blank, and none beside another blank: DOE,JOHN and
  // Le, CPA leave no gap of two.
  element_.clear();
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != ',') element_ += c;
    else if (i + 1 < value.size() && value[i + 1] != ' ' && (element_.empty() || element_.back() != ' '))
      element_ += ' ';
  }
  copy_.resize(2 * element_.size());
  size_t out = 0;
  for (size_t i = 0; i < element_.size(); ++i) {
    copy_[out++] = element_[i];
    if (element_[i] == '.' && i + 1 < element_.size() && element_[i + 1] != ' ') copy_[out++] = ' ';
  }
  copy_.resize(out);
  removeNicknames();
  trimBlanks(copy_);
  copyWords_.find(copy_, words_);
  haveCopy_ = true;
  haveBare_ = false;
  haveBareSeparator_ = false;
}

// A part in double quotes or parentheses is a nickname, which no target
// takes: it goes with the blanks after it. A suffix in parentheses, (Ret.),
// is the suffix and only loses them.
void NameParser::removeNicknames() {
  for (size_t i = 0; i < copy_.size(); ++i) {
    const char open = copy_[i];
    if ((open != '"' && open != '(') || (i > 0 && copy_[i - 1] != ' ')) continue;
    const size_t close = copy_.find(open == '"' ? '"' : ')', i + 1);
    if (close == std::string::npos || (close + 1 < copy_.size() && copy_[close + 1] != ' ')) continue;
    if (open == '(' && isWholeSuffix(std::string_view(copy_).substr(i + 1, close - i - 1))) {
      copy_.erase(close, 1);
      copy_.erase(i, 1);
      i = close - 2;  // on to what follows it
      continue;
    }
    size_t end = close + 1;
    while (end < copy_.size() && copy_[end] == ' ') ++end;
    copy_.erase(i, end - i);
    --i;
  }
}

bool NameParser::isWholeSuffix(std::string_view text) {
  const std::vector<uint32_t>& words = scratch_.find(text, words_);
  const Match m = suffixes_.find(words.data(), words.size(), text.size());
  return m.position == 1 && wordsOf(suffixes_, m) == static_cast<int>(words.size());
}

// The first entry in table order that matches from word `p` (0-based) on.
Match NameParser::salutationAt(const std::vector<uint32_t>& words, size_t p, size_t textSize) const {
  if (p >= words.size()) return {};
  const NameTableIndex::Candidates c = salutations_.candidates(words[p]);
  for (const uint32_t* i = c.begin; i != c.end; ++i) {
    const NameTableIndex::Entry& e = salutations_.entry(*i);
    if (e.length <= textSize && salutations_.matches(e, words.data() + p, words.size() - p))
      return Match{static_cast<int>(p + 1), *i};
  }
  return {};
}

// The salutations that open the name, one after another (Prof. Dr.) or joined
// by AND or & (Mr and Mrs): how many words they take, 0 when the name opens
// with none. Each entry goes to `pieces`, the AND or & between as a match of
// no entry.
int NameParser::leadingSalutations(std::vector<Match>* pieces) {
  const std::vector<uint32_t>& words = copyWords_.words();
  if (pieces) pieces->clear();
  size_t p = 0;
  for (;;) {
    Match m = salutationAt(words, p, copy_.size());
    if (m.position == 0 && p > 0 && p < words.size() &&
        (words[p] == andWord_ || words[p] == ampersandWord_)) {
      m = salutationAt(words, p + 1, copy_.size());
      if (m.position > 0 && pieces) pieces->push_back(Match{static_cast<int>(p + 1), kJoiningWord});
    }
    if (m.position == 0) return static_cast<int>(p);
    if (pieces) pieces->push_back(m);
    p = static_cast<size_t>(m.position - 1) + static_cast<size_t>(wordsOf(salutations_, m));
  }
}

// What the last, middle and first name are taken from. When the copy's words
// agree with its search words, the copy's words stay valid as whole words are
// deleted, so they are never found again.
void NameParser::removeSalutationsAndSuffixes() {
  if (haveBare_) return;
  bare_ = copy_;
  const bool agree = copyWords_.wordsAgree();
  if (agree) bareWords_ = copyWords_.words();
  // The salutations that open the name go first, with any AND between them.
  if (const int opening = leadingSalutations(nullptr); opening > 0) {
    eraseWords(bare_, 1, opening);
    if (agree) bareWords_.erase(bareWords_.begin(), bareWords_.begin() + opening);
  }
  for (const NameTableIndex* table : {&salutations_, &suffixes_}) {
    for (;;) {
      const Match m = agree ? table->find(bareWords_.data(), bareWords_.size(), bare_.size())
                            : findIn(bare_, *table, words_, scratch_);
      if (m.position == 0) break;
      const size_t before = bare_.size();
      const int k = wordsOf(*table, m);
      eraseWords(bare_, m.position, k);
      // A match found only through punctuation inside a word ("X,A") names a
      // word the text does not have; removing nothing there would repeat for ever.
      if (bare_.size() == before) break;
      if (agree) {
        const auto from = bareWords_.begin() + (m.position - 1);
        bareWords_.erase(from, from + k);
      }
    }
  }
  haveBare_ = true;
}

// The first separator entry in `text`. The first lookup of every name format
// is on the value without salutations and suffixes, so that one is kept.
Match NameParser::findSeparator(const std::string& text) {
  if (text != bare_) return findIn(text, separators_, words_, scratch_);
  if (!haveBareSeparator_) {
    bareSeparator_ = copyWords_.wordsAgree()
                         ? separators_.find(bareWords_.data(), bareWords_.size(), bare_.size())
                         : findIn(bare_, separators_, words_, scratch_);
    haveBareSeparator_ = true;
  }
  return bareSeparator_;
}

// The words from the first separator entry to the end, else the last word.
std::string_view NameParser::fromSeparator(std::string& text) {
  const Match m = findSeparator(text);
  if (m.position == 0) return lastWord(text);
  eraseWords(text, 1, m.position - 1);
  return text;
}

// Format 2 and 5: a last name opening with a separator of k words is its
// first k + 1 words.
std::string_view NameParser::leadingLastName(std::string& text) {
  const Match m = findSeparator(text);
  if (m.position == 0) return wordView(text, 1);
  eraseWords(text, wordsOf(separators_, m) + 2, wordCount(text));
  return text;
}

// The words the last name takes, so that none of them is also a first or
// middle name: at the start (position 1), what leadingLastName takes; at the
// end, what fromSeparator takes.
void NameParser::removeLastNameGroup(std::string& text, int position) {
  const Match m = findSeparator(text);
  if (m.position == 0) eraseWords(text, position, 1);
  else if (position == 1) eraseWords(text, 1, wordsOf(separators_, m) + 1);
  else eraseWords(text, m.position, wordCount(text));
}

// The element of a last, middle or first name part, by name format, from the
// value without salutations and suffixes: a view into element_ once the
// format's words are removed.
std::string_view NameParser::nameElement(int part, int formatCode) {
  for (const NameFormat& f : kNameFormats) {
    if (f.code != formatCode) continue;
    element_ = bare_;
    return (this->*f.element)(part, element_);
  }
  return {};
}

// A name of one word, or one that opens with a separator (De La Hoya), is a
// last name alone.
std::string_view NameParser::firstMiddleLast(int part, std::string& c) {
  if (part == kLastPart) return fromSeparator(c);
  removeLastNameGroup(c, wordCount(c));
  if (part == kFirstPart) return wordView(c, 1);
  eraseWords(c, 1, 1);
  return c;
}

std::string_view NameParser::lastFirstMiddle(int part, std::string& c) {
  if (part == kLastPart) return leadingLastName(c);
  removeLastNameGroup(c, 1);
  if (part == kFirstPart) return wordView(c, 1);
  eraseWords(c, 1, 1);
  return c;
}

std::string_view NameParser::lastMiddleFirst(int part, std::string& c) {
  if (part == kLastPart) return leadingLastName(c);
  removeLastNameGroup(c, 1);
  if (part == kFirstPart) return lastWord(c);
  deleteLastWord(c);
  return c;
}

std::string_view NameParser::firstMiddle(int part, std::string& c) {
  if (part == kMiddlePart) {
    eraseWords(c, 1, 1);
    return c;
  }
  if (part == kFirstPart) return wordView(c, 1);
  return {};
}

std::string_view NameParser::first(int part, std::string& c) {
  return part == kFirstPart ? std::string_view(c) : std::string_view();
}

std::string_view NameParser::last(int part, std::string& c) {
  return part == kLastPart ? std::string_view(c) : std::string_view();
}

std::string_view NameParser::middle(int part, std::string& c) {
  return part == kMiddlePart ? std::string_view(c) : std::string_view();
}

std::string_view NameParser::middleLast(int part, std::string& c) {
  if (part == kLastPart) return fromSeparator(c);
  if (part == kMiddlePart) {
    removeLastNameGroup(c, wordCount(c));
    return c;
  }
  return {};
}

std::string_view NameParser::middleLastFirst(int part, std::string& c) {
  // One word is the last name.
  if (wordCount(c) == 1) return part == kLastPart ? std::string_view(c) : std::string_view();
  if (part == kFirstPart) return lastWord(c);
  deleteLastWord(c);
  if (part == kLastPart) return fromSeparator(c);
  removeLastNameGroup(c, wordCount(c));
  return c;
}

std::string_view NameParser::middleFirst(int part, std::string& c) {
  if (part == kFirstPart) return lastWord(c);
  if (part == kMiddlePart) {
    deleteLastWord(c);
    return c;
  }
  return {};
}

std::string_view NameParser::middleFirstLast(int part, std::string& c) {
  if (part == kLastPart) return fromSeparator(c);
  removeLastNameGroup(c, wordCount(c));
  if (part == kFirstPart) return lastWord(c);
  deleteLastWord(c);
  return c;
}

// The words of `text` that entry `m` matched, joined as the entry had them:
// M.D. gives M.D., THE REV gives The Rev.
void NameParser::appendMatchedWords(std::string_view text, const NameTableIndex& table, Match m) {
  const NameTableIndex::Entry& e = table.entry(m.entry);
  for (uint32_t i = 0; i < e.wordCount; ++i) {
    if (i > 0 && !table.joined(e, i)) element_ += ' ';
    element_ += wordView(text, m.position + static_cast<int>(i));
  }
}

// Every suffix found, as matched, in the order of the table (each entry's
// words once, at their first place).
void NameParser::suffixElement() {
  element_.clear();
  suffixMatches_.clear();
  const std::vector<uint32_t>& words = copyWords_.words();
  for (size_t p = 0; p < words.size(); ++p) {
    const NameTableIndex::Candidates c = distinctSuffixes_.candidates(words[p]);
    for (const uint32_t* i = c.begin; i != c.end; ++i) {
      const NameTableIndex::Entry& e = distinctSuffixes_.entry(*i);
      if (suffixFound_[*i] || e.length > copy_.size() ||
          !distinctSuffixes_.matches(e, words.data() + p, words.size() - p))
        continue;
      suffixFound_[*i] = 1;
      suffixMatches_.push_back(Match{static_cast<int>(p + 1), *i});
    }
  }
  std::sort(suffixMatches_.begin(), suffixMatches_.end(),
            [](const Match& a, const Match& b) { return a.entry < b.entry; });
  for (const Match& m : suffixMatches_) {
    suffixFound_[m.entry] = 0;
    if (!element_.empty()) element_ += ' ';
    appendMatchedWords(copy_, distinctSuffixes_, m);
  }
}

bool NameParser::parse(std::string_view value, int part, int formatCode, std::string& result) {
  result.clear();
  workingCopy(value);
  if (copy_.empty()) return false;

  std::string_view element;  // a view of the copy or of element_
  switch (part) {
    case kSalutationPart: {
      const std::vector<uint32_t>& words = copyWords_.words();
      if (leadingSalutations(&salutationPieces_) > 0) {
        element_.clear();
        for (const Match& m : salutationPieces_) {
          if (!element_.empty()) element_ += ' ';
          if (m.entry == kJoiningWord) element_ += wordView(copy_, m.position);
          else appendMatchedWords(copy_, salutations_, m);
        }
        element = element_;
      } else if (const Match m = salutations_.find(words.data(), words.size(), copy_.size());
                 m.position > 0) {
        element_.clear();
        appendMatchedWords(copy_, salutations_, m);
        element = element_;
      }
      break;
    }
    case kSuffixPart:
      suffixElement();
      element = element_;
      break;
    case kLastPart:
    case kMiddlePart:
    case kFirstPart:
      removeSalutationsAndSuffixes();
      element = nameElement(part, formatCode);
      break;
    default: break;
  }
  element = trimView(element, 'B', ' ');
  if (element.empty()) return false;
  result.assign(element);
  if (part == kLastPart) dropCommasAndPeriods(result);
  else if (part == kMiddlePart || part == kFirstPart) commasToBlanks(result, false);
  trimBlanks(result);
  return !result.empty();
}

bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result) {
  return NameParser(tables).parse(value, part, formatCode, result);
}

// ---- Helpers ------------------------------------------------------------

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

int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber, Charset charset) {
  NameWords words;
  const NameTableIndex index(table, words, charset);
  WordFinder finder(charset);
  const Match m = findIn(text, index, words, finder);
  if (m.position > 0 && entryNumber) *entryNumber = static_cast<int>(m.entry) + 1;
  return m.position;
}

void removeTableEntries(std::string& text, const NameTable& table) {
  NameWords words;
  const NameTableIndex index(table, words);
  WordFinder finder;
  for (Match m; (m = findIn(text, index, words, finder)).position > 0;) {
    const size_t before = text.size();
    eraseWords(text, m.position, wordsOf(index, m));
    if (text.size() == before) break;  // see removeSalutationsAndSuffixes
  }
}

void removeLastNameGroup(std::string& text, int position, const NameTable& separators) {
  NameWords words;
  const NameTableIndex index(separators, words);
  WordFinder finder;
  const Match m = findIn(text, index, words, finder);
  if (m.position > 0) eraseWords(text, m.position, wordsOf(index, m) + 1);
  else eraseWords(text, position, 1);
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

}  // namespace ac
