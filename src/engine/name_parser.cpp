#include "engine/name_parser.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "util/text.h"

namespace ac {

namespace {

enum NamePart { kLastPart = 1, kMiddlePart = 2, kFirstPart = 3, kSuffixPart = 4, kSalutationPart = 5 };

using Match = NameTableIndex::Match;

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Tables are matched against a text in its search form: upper case, with
// every comma and period a blank.
char searchChar(char c) { return (c == ',' || c == '.') ? ' ' : upperChar(c); }

std::string searchForm(std::string_view text) {
  std::string t(text);
  for (char& c : t) c = searchChar(c);
  return t;
}

// FNV-1a, one byte at a time as the words are read.
constexpr uint64_t kHashBasis = 14695981039346656037ull;
constexpr uint64_t kHashPrime = 1099511628211ull;
inline uint64_t hashStep(uint64_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * kHashPrime; }

uint64_t hashOf(std::string_view word) {
  uint64_t h = kHashBasis;
  for (char c : word) h = hashStep(h, c);
  return h;
}

void deleteLastWord(std::string& text) { eraseWords(text, wordCount(text), 1); }

std::string_view lastWord(std::string_view text) { return wordView(text, wordCount(text)); }

int wordsOf(const NameTableIndex& table, Match m) { return static_cast<int>(table.entry(m.entry).wordCount); }

// An entry's words, one blank between them: JR and Jr. give JR, M.D. and
// M D give M D.
std::string normalisedForm(std::string_view entry) { return joinWords(searchForm(entry), 1, ' '); }

Match findIn(std::string_view text, const NameTableIndex& table, WordFinder& finder) {
  const std::vector<SearchWord>& words = finder.find(text);
  return table.find(words.data(), words.size(), finder.form(), text.size());
}

}  // namespace

// ---- The index ----------------------------------------------------------

NameTableIndex::NameTableIndex(const NameTable& table) {
  for (const std::string& e : table) {
    Entry entry{static_cast<uint32_t>(e.size()), static_cast<uint32_t>(words_.size()), 0};
    const std::string form = searchForm(e);
    bool blankBefore = false;
    for (size_t at = 0; at < form.size();) {
      if (isWordBreak(form[at])) {
        blankBefore = blankBefore || isWordBreak(e[at]);
        ++at;
        continue;
      }
      size_t end = at;
      while (end < form.size() && !isWordBreak(form[end])) ++end;
      const std::string_view w(form.data() + at, end - at);
      words_.push_back(Word{static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(w.size()), hashOf(w),
                            entry.wordCount > 0 && !blankBefore});
      chars_.append(w);
      ++entry.wordCount;
      blankBefore = false;
      at = end;
    }
    entries_.push_back(entry);
  }

  // Group the entries by first word; a blank record (no words) matches nothing.
  std::unordered_map<std::string_view, std::vector<uint32_t>> byFirstWord;
  std::vector<std::string_view> order;  // first words as first met, so the layout is the same every run
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].wordCount == 0) continue;
    const Word& w = words_[entries_[i].firstWord];
    const std::string_view key(chars_.data() + w.begin, w.size);
    auto [it, added] = byFirstWord.try_emplace(key);
    if (added) order.push_back(key);
    it->second.push_back(i);
  }
  size_t capacity = 8;
  while (capacity < 2 * order.size()) capacity *= 2;
  if (!order.empty()) slots_.resize(capacity);
  for (std::string_view key : order) {
    const std::vector<uint32_t>& members = byFirstWord[key];
    groups_.push_back(Group{static_cast<uint32_t>(candidates_.size()),
                            static_cast<uint32_t>(candidates_.size() + members.size())});
    candidates_.insert(candidates_.end(), members.begin(), members.end());
    const uint64_t h = words_[entries_[members.front()].firstWord].hash;
    size_t at = h & (capacity - 1);
    while (slots_[at].group != 0) at = (at + 1) & (capacity - 1);
    slots_[at] = Slot{h, static_cast<uint32_t>(groups_.size())};
  }
}

NameTableIndex::Candidates NameTableIndex::candidates(const char* form, const SearchWord& w) const {
  if (slots_.empty()) return {};
  const size_t mask = slots_.size() - 1;
  for (size_t at = w.hash & mask;; at = (at + 1) & mask) {
    const Slot& s = slots_[at];
    if (s.group == 0) return {};
    if (s.hash != w.hash) continue;
    const Group& g = groups_[s.group - 1];
    const Word& key = words_[entries_[candidates_[g.begin]].firstWord];
    if (key.size == w.size && std::memcmp(chars_.data() + key.begin, form + w.begin, w.size) == 0)
      return {candidates_.data() + g.begin, candidates_.data() + g.end};
  }
}

bool NameTableIndex::restMatches(const Entry& e, const SearchWord* words, size_t count, const char* form) const {
  if (e.wordCount > count) return false;
  for (uint32_t i = 1; i < e.wordCount; ++i) {
    const Word& w = words_[e.firstWord + i];
    const SearchWord& t = words[i];
    if (w.hash != t.hash || w.size != t.size || std::memcmp(chars_.data() + w.begin, form + t.begin, w.size) != 0)
      return false;
  }
  return true;
}

Match NameTableIndex::find(const SearchWord* words, size_t count, const char* form, size_t textSize) const {
  Match best;
  uint32_t bestEntry = UINT32_MAX;
  // Words from the left: an entry's first match is its leftmost, and an entry
  // earlier in the table than the best so far replaces it.
  for (size_t p = 0; p < count && bestEntry > 0; ++p) {
    const Candidates c = candidates(form, words[p]);
    for (const uint32_t* i = c.begin; i != c.end && *i < bestEntry; ++i) {
      const Entry& e = entries_[*i];
      if (e.length > textSize || !restMatches(e, words + p, count - p, form)) continue;
      bestEntry = *i;
      best = Match{static_cast<int>(p + 1), *i};
      break;
    }
  }
  return best;
}

const std::vector<SearchWord>& WordFinder::find(std::string_view text) {
  form_.resize(text.size());
  words_.clear();
  wordsAgree_ = true;
  bool inWord = false, inTextWord = false;
  int wordsInTextWord = 0;
  size_t start = 0;
  uint64_t h = kHashBasis;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    const char f = searchChar(c);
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
      words_.push_back(SearchWord{static_cast<uint32_t>(start), static_cast<uint32_t>(i - start), h});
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
    : separators_(tables.separators), suffixes_(tables.suffixes), salutations_(tables.salutations) {
  NameTable distinct;
  distinct.appendAll(tables.suffixes);
  dropDuplicateEntries(distinct);
  distinctSuffixes_ = NameTableIndex(distinct);
  suffixFound_.assign(distinctSuffixes_.size(), 0);
}

// Step 1: the value with a blank after its punctuation, commas as blanks,
// stripped; and its words.
void NameParser::workingCopy(std::string_view value) {
  if (haveCopy_ && value == value_) return;
  value_.assign(value);
  copy_.clear();
  // No fixed-size copy: values that gain blanks after their punctuation are parsed whole.
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool punctuation = c == '.' || c == ',';
    copy_ += c == ',' ? ' ' : c;
    if (punctuation && i + 1 < value.size() && value[i + 1] != ' ') copy_ += ' ';
  }
  trimBlanks(copy_);
  copyWords_.find(copy_);
  haveCopy_ = true;
  haveBare_ = false;
  haveBareSeparator_ = false;
}

// What the last, middle and first name are taken from. When the copy's words
// agree with its search words, the copy's words stay valid as whole words are
// deleted, so they are never found again.
void NameParser::removeSalutationsAndSuffixes() {
  if (haveBare_) return;
  bare_ = copy_;
  const bool agree = copyWords_.wordsAgree();
  if (agree) bareWords_ = copyWords_.words();
  for (const NameTableIndex* table : {&salutations_, &suffixes_}) {
    for (;;) {
      const Match m = agree ? table->find(bareWords_.data(), bareWords_.size(), copyWords_.form(), bare_.size())
                            : findIn(bare_, *table, scratch_);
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
  if (text != bare_) return findIn(text, separators_, scratch_);
  if (!haveBareSeparator_) {
    bareSeparator_ = copyWords_.wordsAgree()
                         ? separators_.find(bareWords_.data(), bareWords_.size(), copyWords_.form(), bare_.size())
                         : findIn(bare_, separators_, scratch_);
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

void NameParser::removeLastNameGroup(std::string& text, int position) {
  const Match m = findSeparator(text);
  if (m.position > 0)
    eraseWords(text, m.position, wordsOf(separators_, m) + 1);
  else
    eraseWords(text, position, 1);
}

// The element of a last, middle or first name part, by name format, from the
// value without salutations and suffixes: a view into element_ once the
// format's words are removed.
std::string_view NameParser::nameElement(int part, int formatCode) {
  std::string& c = element_;
  c = bare_;
  switch (formatCode) {
    case 1:  // First Middle Last
      if (part == kLastPart) return fromSeparator(c);
      if (part == kMiddlePart) {
        removeLastNameGroup(c, wordCount(c));
        eraseWords(c, 1, 1);
        return c;
      }
      return wordView(c, 1);
    case 2:  // Last First Middle
    case 5:  // Last Middle First
      if (part == kLastPart) return leadingLastName(c);
      removeLastNameGroup(c, 1);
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
      if (part == kLastPart) return fromSeparator(c);
      if (part == kMiddlePart) {
        removeLastNameGroup(c, wordCount(c));
        return c;
      }
      return {};
    case 12:  // Middle Last First
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      if (part == kLastPart) return fromSeparator(c);
      removeLastNameGroup(c, wordCount(c));
      return c;
    case 13:  // Middle First
      if (part == kFirstPart) return lastWord(c);
      if (part == kMiddlePart) {
        deleteLastWord(c);
        return c;
      }
      return {};
    case 14:  // Middle First Last
      if (part == kLastPart) return fromSeparator(c);
      removeLastNameGroup(c, wordCount(c));
      if (part == kFirstPart) return lastWord(c);
      deleteLastWord(c);
      return c;
    default:
      return {};
  }
}

// The words of `text` that entry `m` matched, joined as the entry had them:
// M.D. gives M.D., THE REV gives The Rev.
void NameParser::appendMatchedWords(std::string_view text, const NameTableIndex& table, Match m) {
  const NameTableIndex::Entry& e = table.entry(m.entry);
  for (uint32_t i = 0; i < e.wordCount; ++i) {
    if (i > 0 && !table.word(e, i).joined) element_ += ' ';
    element_ += wordView(text, m.position + static_cast<int>(i));
  }
}

// Every suffix found, as matched, in the order of the table (each entry's
// words once, at their first place).
void NameParser::suffixElement() {
  element_.clear();
  suffixMatches_.clear();
  const std::vector<SearchWord>& words = copyWords_.words();
  const char* form = copyWords_.form();
  for (size_t p = 0; p < words.size(); ++p) {
    const NameTableIndex::Candidates c = distinctSuffixes_.candidates(form, words[p]);
    for (const uint32_t* i = c.begin; i != c.end; ++i) {
      const NameTableIndex::Entry& e = distinctSuffixes_.entry(*i);
      if (suffixFound_[*i] || e.length > copy_.size() ||
          !distinctSuffixes_.restMatches(e, words.data() + p, words.size() - p, form))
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
      const std::vector<SearchWord>& words = copyWords_.words();
      if (const Match m = salutations_.find(words.data(), words.size(), copyWords_.form(), copy_.size());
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
    default:
      break;
  }
  element = trimView(element, 'B', ' ');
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

int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber) {
  const NameTableIndex index(table);
  WordFinder finder;
  const Match m = findIn(text, index, finder);
  if (m.position > 0 && entryNumber) *entryNumber = static_cast<int>(m.entry) + 1;
  return m.position;
}

void removeTableEntries(std::string& text, const NameTable& table) {
  const NameTableIndex index(table);
  WordFinder finder;
  for (Match m; (m = findIn(text, index, finder)).position > 0;) {
    const size_t before = text.size();
    eraseWords(text, m.position, wordsOf(index, m));
    if (text.size() == before) break;  // see removeSalutationsAndSuffixes
  }
}

void removeLastNameGroup(std::string& text, int position, const NameTable& separators) {
  const NameTableIndex index(separators);
  WordFinder finder;
  const Match m = findIn(text, index, finder);
  if (m.position > 0)
    eraseWords(text, m.position, wordsOf(index, m) + 1);
  else
    eraseWords(text, position, 1);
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

}  // namespace ac
