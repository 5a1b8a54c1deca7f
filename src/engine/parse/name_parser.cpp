#include "engine/parse/name_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

using Match = NameTableIndex::Match;
using nameword::hashStep;
using nameword::kHashBasis;
using nameword::kSearchChars;
using nameword::searchChar;
using nameword::upperChar;
using Place = NameTableIndex::Place;

// The AND or & of a couple's salutations: a match of no entry.
constexpr uint32_t kJoiningWord = UINT32_MAX;

// dropCommasAndPeriods of `text`, as `out`.
void assignWithoutCommasAndPeriods(std::string_view text, std::string& out) {
  out.resize(text.size());
  out.resize(dropCommasAndPeriods(text.data(), text.size(), out.data()));
}

void deleteLastWord(NameText& text) { text.erase(text.count(), 1); }

// The AND or & of a couple of first names: one search word.
bool isJoiningWord(std::string_view word) {
  word = trimView(word, 'B', '.');
  if (word.size() == 1) return word[0] == '&';
  return word.size() == 3 && upperChar(word[0]) == 'A' && upperChar(word[1]) == 'N' && upperChar(word[2]) == 'D';
}

// How many of a first and middle name's words the first name takes: John
// and Jane of a couple, else one. `second` is its second word of `count`.
int coupleOfFirstNames(std::string_view second, size_t count) {
  return count >= 3 && isJoiningWord(second) ? 3 : 1;
}

// The first entry of `table` in table order whose words are `words` from
// `p` on, before `end`, wherever its place allows it or not.
Match entryAt(const NameTableIndex& table, const std::vector<uint32_t>& words, size_t p, size_t end,
              size_t textSize) {
  const NameTableIndex::Candidates c = table.candidates(words[p]);
  for (const uint32_t* i = c.begin; i != c.end; ++i) {
    const NameTableIndex::Entry& e = table.entry(*i);
    if (e.length <= textSize && table.matches(e, words.data() + p, end - p))
      return Match{static_cast<int>(p + 1), *i};
  }
  return {};
}

// The formats whose last name is not the first word, where a value written
// Last, First Middle is read so.
bool readsCommaAsLastFirst(int formatCode) {
  return formatCode == format::kFirstMiddleLast || formatCode == format::kMiddleLast ||
         formatCode == format::kMiddleLastFirst || formatCode == format::kMiddleFirstLast;
}

std::string_view lastWord(const NameText& text) { return text.word(text.count()); }

}  // namespace

NameParser::NameParser(const NameTables& tables)
    : separators_(tables.separators, words_, tables.charset),
      suffixes_(tables.suffixes, words_, tables.charset),
      salutations_(tables.salutations, words_, tables.charset),
      charset_(tables.charset),
      scratch_(tables.charset) {
  NameTable distinct;
  distinct.appendAll(tables.suffixes);
  dropDuplicateEntries(distinct, tables.charset);
  distinctSuffixes_ = NameTableIndex(distinct, words_, tables.charset);
  andWord_ = words_.add("AND");
  ampersandWord_ = words_.add("&");
  suffixFound_.assign(distinctSuffixes_.size(), 0);

  // Entries that stand only in some places of a name.
  uint32_t i = 0;
  for (const std::string& e : tables.separators) {
    if (isParticleEntry(e)) separators_.setPlace(i, Place::kNotFirst);
    ++i;
  }
  i = 0;
  for (const std::string& e : tables.salutations) {
    const NameTableIndex::Entry& s = salutations_.entry(i);
    bool suffix = false;
    if (s.wordCount > 0) {
      const NameTableIndex::Candidates c = suffixes_.candidates(*salutations_.wordsOf(s));
      for (const uint32_t* k = c.begin; k != c.end && !suffix; ++k) {
        const NameTableIndex::Entry& x = suffixes_.entry(*k);
        suffix = x.wordCount == s.wordCount && suffixes_.matches(x, salutations_.wordsOf(s), s.wordCount);
      }
    }
    if (suffix || isInitialEntry(e, tables.charset)) salutations_.setPlace(i, Place::kOpeningOnly);
    ++i;
  }
}

// Step 1: the value with a blank after its punctuation, commas as blanks,
// stripped; and its words.
void NameParser::workingCopy(std::string_view value) {
  if (haveCopy_ && value == value_) return;
  value_.assign(value);
  if (charset_ != Charset::kPc || !copyWithWords(value)) {
    copyOf(value);
    findCopyWords();
  }
  opening_ = -1;
  lastFirstWords_ = -1;
  keptFormat_ = 0;
  haveCopy_ = true;
  haveBare_ = false;
  haveBareSeparator_ = false;
}

// The copy alone, nicknames removed. No fixed-size copy: values that gain
// blanks after their punctuation are parsed whole (at most one blank per
// character). One pass: a comma is one blank, and none beside another blank
// (DOE,JOHN, Le, CPA and Le , CPA leave no gap of two); a period before anything but a
// blank gets one after it. `last` is what was put last (0 before anything),
// a period's blank not counted.
void NameParser::copyOf(std::string_view value) {
  copy_.resize(2 * value.size());
  char* const out = copy_.data();
  size_t n = 0;
  char last = '\0';
  bool nicknames = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == ',') {
      const bool blankAfter = i + 1 < value.size() && value[i + 1] == ' ';
      if (i + 1 < value.size() && !blankAfter && last != ' ') out[n++] = last = ' ';
      if (blankAfter && last == ' ') ++i;  // between blanks: one of them stays
      continue;
    }
    if (last == '.' && c != ' ') out[n++] = ' ';
    out[n++] = last = c;
    nicknames |= (c == '"') | (c == '(');
  }
  copy_.resize(n);
  if (nicknames) removeNicknames();
  trimBlanks(copy_);
}

namespace {

// How the one-pass copy treats a byte: kPlain ones go on a search word.
enum : uint8_t { kPlain = 0, kSpecial = 1, kOpener = 2 };
constexpr std::array<uint8_t, 256> kCopyKinds = [] {
  std::array<uint8_t, 256> t{};
  for (char c : {',', '.', ' ', '\0'}) t[static_cast<unsigned char>(c)] = kSpecial;
  for (char c : {'"', '('}) t[static_cast<unsigned char>(c)] = kOpener;
  return t;
}();

}  // namespace

// copyOf and findCopyWords in one pass, for a single-byte charset: each word
// is looked up in its search form as it is put, and the words are closed as
// their blanks come. False (nothing valid) when the value may hold a
// nickname, which changes the copy after the fact.
bool NameParser::copyWithWords(std::string_view value) {
  const size_t size = value.size();
  copy_.resize(2 * size);
  copyNumbers_.clear();
  copySpans_.clear();
  // value_ holds the value with a NUL after it, which ends a search word as
  // the end does.
  const unsigned char* const in = reinterpret_cast<const unsigned char*>(value_.data());
  char* const out = copy_.data();
  size_t n = 0;
  char last = '\0';
  uint8_t kinds = 0;
  bool agree = true, nul = false;
  // The word of the text (a run of non-blanks) being put, and how many
  // search words it holds: it starts at wordBegin when inWord.
  bool inWord = false;
  uint32_t wordBegin = 0;
  int found = 0;
  auto endWord = [&] {
    if (!inWord) return;
    agree &= found == 1;
    copySpans_.push_back({wordBegin, static_cast<uint32_t>(n)});
    inWord = false;
  };
  auto startWord = [&] {
    if (inWord) return;
    inWord = true;
    wordBegin = static_cast<uint32_t>(n);
    found = 0;
  };
  for (size_t i = 0; i < size;) {
    unsigned char c = in[i];
    if (kCopyKinds[c] != kSpecial) {
      if (last == '.') {  // a blank first, which ends the text's word
        endWord();
        out[n++] = ' ';
      }
      startWord();
      ++found;
      const size_t start = n;
      uint64_t h = kHashBasis;
      uint8_t kind = kCopyKinds[c];
      do {
        kinds |= kind;
        out[n++] = static_cast<char>(c);
        h = hashStep(h, kSearchChars[c]);
        c = in[++i];
        kind = kCopyKinds[c];
      } while (kind != kSpecial);
      copyNumbers_.push_back(words_.lookupSearchForm(out + start, n - start, h));
      last = static_cast<char>(in[i - 1]);
      continue;
    }
    // A blank (one a comma gives too) or NUL ends the text's word; a period
    // ends only the search word, with a blank before it after a period.
    bool put = true;
    if (c == ',') {
      put = i + 1 < size && in[i + 1] != ' ' && last != ' ';
      if (i + 1 < size && in[i + 1] == ' ' && last == ' ') ++i;  // between blanks: one of them stays
      c = ' ';
    } else if (c != ' ' && last == '.') {
      endWord();
      out[n++] = ' ';
    }
    if (put) {
      if (c == '.') {
        startWord();
      } else {
        endWord();
        nul |= c == '\0';
      }
      out[n++] = static_cast<char>(c);
      last = static_cast<char>(c);
    }
    ++i;
  }
  if (kinds & kOpener) return false;
  endWord();
  copyAgree_ = agree;
  copyHasNul_ = nul;
  // Trimmed: words keep their spans, moved with the text.
  while (n > 0 && out[n - 1] == ' ') --n;
  size_t lead = 0;
  while (lead < n && out[lead] == ' ') ++lead;
  if (lead > 0) {
    std::memmove(out, out + lead, n - lead);
    n -= lead;
    for (NameText::Span& w : copySpans_) {
      w.begin -= static_cast<uint32_t>(lead);
      w.end -= static_cast<uint32_t>(lead);
    }
  }
  copy_.resize(n);
  return true;
}

// The copy's search words, as WordFinder finds them, and its words' spans in
// the same pass: every blank of the text is one of its search form, so each
// word of the text holds whole search words.
void NameParser::findCopyWords() {
  const size_t n = copy_.size();
  copyForm_.resize(n);
  copyNumbers_.clear();
  copySpans_.clear();
  copyAgree_ = true;
  copyHasNul_ = false;
  if (charset_ != Charset::kPc) {
    char* const form = copyForm_.data();
    for (size_t i = 0; i < n; ++i) form[i] = searchChar(copy_[i]);
    upperLetters(form, n, charset_);
    scanCopyWords<true>();
  } else {
    scanCopyWords<false>();
  }
}

// With `formDone` the search form is in copyForm_ already; else each
// character's is put there as it is read.
template <bool formDone>
void NameParser::scanCopyWords() {
  const size_t n = copy_.size();
  const char* const text = copy_.data();
  char* const form = copyForm_.data();
  auto formAt = [&](size_t i) {
    if constexpr (formDone) return form[i];
    else return form[i] = kSearchChars[static_cast<unsigned char>(text[i])];
  };
  for (size_t i = 0; i < n;) {
    if (isWordBreak(text[i])) {
      copyHasNul_ = copyHasNul_ || text[i] == '\0';
      ++i;
      continue;
    }
    // A word of the text: its search words are the runs between its commas
    // and periods.
    const size_t begin = i;
    int found = 0;
    do {
      char f = formAt(i);
      if (f == ' ') {
        ++i;
        continue;
      }
      const size_t start = i;
      uint64_t h = kHashBasis;
      do {
        h = hashStep(h, f);
        ++i;
      } while (i < n && !isWordBreak(f = formAt(i)));
      copyNumbers_.push_back(words_.lookup(std::string_view(form + start, i - start), h));
      ++found;
    } while (i < n && !isWordBreak(text[i]));
    if (found != 1) copyAgree_ = false;
    copySpans_.push_back({static_cast<uint32_t>(begin), static_cast<uint32_t>(i)});
  }
}

// Word n (1-based) of the copy, as wordView counts them.
std::string_view NameParser::copyWord(int n) const {
  if (n < 1 || static_cast<size_t>(n) > copySpans_.size()) return {};
  const NameText::Span& w = copySpans_[static_cast<size_t>(n) - 1];
  return std::string_view(copy_).substr(w.begin, w.end - w.begin);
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
  return m.position == 1 && suffixes_.wordsOf(m) == static_cast<int>(words.size());
}

// The first entry in table order that matches from word `p` (0-based) on.
Match NameParser::salutationAt(const std::vector<uint32_t>& words, size_t p, size_t textSize) const {
  if (p >= words.size()) return {};
  const NameTableIndex::Candidates c = salutations_.candidates(words[p]);
  for (const uint32_t* i = c.begin; i != c.end; ++i) {
    const NameTableIndex::Entry& e = salutations_.entry(*i);
    // SR. and D. open a name of three words or more, else they are its suffix or initial.
    if (e.place == Place::kOpeningOnly && (p != 0 || copySpans_.size() < 3)) continue;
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
  const std::vector<uint32_t>& words = copyNumbers_;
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
    p = static_cast<size_t>(m.position - 1) + static_cast<size_t>(salutations_.wordsOf(m));
  }
}

// leadingSalutations into salutationPieces_, once a value.
int NameParser::openingSalutations() {
  if (opening_ < 0) opening_ = leadingSalutations(&salutationPieces_);
  return opening_;
}

// What the last, middle and first name are taken from. When the copy's words
// agree with its search words, salutations and suffixes at the ends of the
// name only narrow the run of its words; the first one in the middle makes
// bare_ a copy, whose search words stay valid as whole words are deleted.
void NameParser::removeSalutationsAndSuffixes() {
  if (haveBare_) return;
  haveBare_ = true;
  bareRun_ = false;
  const int opening = openingSalutations();
  // A NUL breaks a word but is no blank that trimming takes, so such a text
  // keeps its copy.
  if (copyAgree_ && !copyHasNul_) {
    NameText run(copy_, copySpans_, bare_);
    run.erase(1, opening);
    const NameTableIndex* const tables[] = {&salutations_, &suffixes_};
    for (size_t t = 0; t < std::size(tables); ++t) {
      for (;;) {
        const size_t first = run.first(), count = run.last() - first;
        const Match m = tables[t]->find(copyNumbers_.data() + first, count, run.size());
        if (m.position == 0) break;
        const int k = tables[t]->wordsOf(m);
        if (m.position > 1 && static_cast<size_t>(m.position - 1 + k) < count) {
          const auto words = copyNumbers_.begin() + static_cast<std::ptrdiff_t>(first);
          bareWords_.assign(words, words + static_cast<std::ptrdiff_t>(count));
          run.erase(m.position, k);  // into bare_
          const auto from = bareWords_.begin() + (m.position - 1);
          bareWords_.erase(from, from + k);
          removeFromBareCopy(t);
          return;
        }
        run.erase(m.position, k);
      }
    }
    bareRun_ = true;
    bareFirst_ = run.first();
    bareLast_ = run.last();
    return;
  }
  bare_ = copy_;
  if (copyAgree_) bareWords_ = copyNumbers_;
  if (opening > 0) {
    eraseWords(bare_, 1, opening);
    if (copyAgree_) bareWords_.erase(bareWords_.begin(), bareWords_.begin() + opening);
  }
  removeFromBareCopy(0);
}

// The rest of removeSalutationsAndSuffixes on bare_, from table `firstTable`
// (salutations, then suffixes) on.
void NameParser::removeFromBareCopy(size_t firstTable) {
  const bool agree = copyAgree_;
  const NameTableIndex* const tables[] = {&salutations_, &suffixes_};
  for (size_t t = firstTable; t < std::size(tables); ++t) {
    const NameTableIndex& table = *tables[t];
    for (;;) {
      const Match m = agree ? table.find(bareWords_.data(), bareWords_.size(), bare_.size())
                            : findIn(bare_, table, words_, scratch_);
      if (m.position == 0) break;
      const size_t before = bare_.size();
      const int k = table.wordsOf(m);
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
  // The formats then take words from bare_ by their spans.
  bareSpans_.clear();
  bareSpanned_ = false;
  if (agree && bare_.find('\0') == std::string::npos) {
    for (size_t at = 0; at < bare_.size();) {
      if (bare_[at] == ' ') {
        ++at;
        continue;
      }
      size_t end = at;
      while (end < bare_.size() && bare_[end] != ' ') ++end;
      bareSpans_.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(end)});
      at = end;
    }
    bareSpanned_ = bareSpans_.size() == bareWords_.size();
  }
  bareFirst_ = 0;
  bareLast_ = bareSpans_.size();
}

// The first separator entry in `text`. The first lookup of every name format
// is on the value without salutations and suffixes, so that one is kept.
Match NameParser::findSeparator(const NameText& text) {
  const bool bare = text.isCopy() ? !bareRun_ && text.copy() == bare_
                                  : text.first() == bareFirst_ && text.last() == bareLast_;
  if (bare && haveBareSeparator_) return bareSeparator_;
  Match m;
  if (!text.isCopy()) {
    const uint32_t* const words = bareRun_ ? copyNumbers_.data() : bareWords_.data();
    m = separators_.find(words + text.first(), text.last() - text.first(), text.size());
  } else if (bare && copyAgree_) {
    m = separators_.find(bareWords_.data(), bareWords_.size(), bare_.size());
  } else {
    m = findIn(text.copy(), separators_, words_, scratch_);
  }
  if (bare) {
    bareSeparator_ = m;
    haveBareSeparator_ = true;
  }
  return m;
}

// The words from the first separator entry to the end, else the last word.
std::string_view NameParser::fromSeparator(NameText& text) {
  const Match m = findSeparator(text);
  if (m.position == 0) return lastWord(text);
  text.erase(1, m.position - 1);
  return text.whole();
}

// Format 2 and 5: a last name opening with a separator of k words is its
// first k + 1 words.
std::string_view NameParser::leadingLastName(NameText& text) {
  const Match m = findSeparator(text);
  if (m.position == 0) return text.word(1);
  text.erase(separators_.wordsOf(m) + 2, text.count());
  return text.whole();
}

// The words the last name takes, so that none of them is also a first or
// middle name: at the start (position 1), what leadingLastName takes; at the
// end, what fromSeparator takes.
void NameParser::removeLastNameGroup(NameText& text, int position) {
  const Match m = findSeparator(text);
  if (m.position == 0) text.erase(position, 1);
  else if (position == 1) text.erase(1, separators_.wordsOf(m) + 1);
  else text.erase(m.position, text.count());
}

// The element of a last, middle or first name part, by name format, from the
// value without salutations and suffixes: a view into element_ once the
// format's words are removed.
std::string_view NameParser::nameElement(int part, int formatCode) {
  const bool lastFirst = readsCommaAsLastFirst(formatCode) && lastNameBeforeComma() > 0;
  if (bareRun_ && formatCode == format::kFirstMiddleLast && !lastFirst) return firstMiddleLastOfRun(part);
  std::string_view (NameParser::*element)(int, NameText&) = nullptr;
  if (lastFirst) element = &NameParser::lastCommaFirst;
  for (const NameFormat& f : kNameFormats)
    if (!element && f.code == formatCode) element = f.element;
  if (!element) return {};
  if (bareRun_) {
    NameText words(copy_, copySpans_, element_, bareFirst_, bareLast_);
    return (this->*element)(part, words);
  }
  if (bareSpanned_) {
    NameText words(bare_, bareSpans_, element_);
    return (this->*element)(part, words);
  }
  element_ = bare_;
  NameText copy(element_);
  return (this->*element)(part, copy);
}

// Smith, John A. and De La Cruz, Maria: a value of one comma whose part
// before it is a last name (one word, or Separators entries and one word)
// and whose part after it is more than suffixes. How many words that last
// name is, 0 when the value is not so.
int NameParser::lastNameBeforeComma() {
  if (lastFirstWords_ >= 0) return lastFirstWords_;
  lastFirstWords_ = 0;
  const size_t comma = value_.find(',');
  if (comma == std::string::npos || value_.find(',', comma + 1) != std::string::npos) return 0;
  const std::string_view before = std::string_view(value_).substr(0, comma);
  const std::string_view after = std::string_view(value_).substr(comma + 1);
  const std::vector<uint32_t>& tail = scratch_.find(after, words_);
  size_t p = 0;
  while (p < tail.size()) {
    const Match m = entryAt(suffixes_, tail, p, tail.size(), after.size());
    if (m.position == 0) break;
    p += static_cast<size_t>(suffixes_.wordsOf(m));
  }
  if (p == tail.size()) return 0;  // John Smith, Jr.
  const std::vector<uint32_t>& head = scratch_.find(before, words_);
  if (head.empty()) return 0;
  for (p = 0; p + 1 < head.size();) {
    const Match m = entryAt(separators_, head, p, head.size() - 1, before.size());
    if (m.position == 0) return 0;
    p += static_cast<size_t>(separators_.wordsOf(m));
  }
  lastFirstWords_ = static_cast<int>(head.size());
  return lastFirstWords_;
}

// Last, First Middle with the last name's words known: the value's first
// lastFirstWords_ words, whatever separators follow.
std::string_view NameParser::lastCommaFirst(int part, NameText& c) {
  const int last = lastFirstWords_;
  if (part == part::kLast) {
    c.erase(last + 1, c.count());
    return c.whole();
  }
  c.erase(1, last);
  if (part == part::kFirst) return c.word(1);
  c.erase(1, 1);
  return c.whole();
}

// firstMiddleLast on the bare run, by word numbers alone: what its erasing
// leaves is always a run.
std::string_view NameParser::firstMiddleLastOfRun(int part) {
  const size_t first = bareFirst_, last = bareLast_;
  auto words = [&](size_t a, size_t b) -> std::string_view {
    if (a >= b) return {};
    const uint32_t begin = copySpans_[a].begin;
    return std::string_view(copy_).substr(begin, copySpans_[b - 1].end - begin);
  };
  if (!haveBareSeparator_) {
    NameText run(copy_, copySpans_, element_, first, last);
    bareSeparator_ = separators_.find(copyNumbers_.data() + first, last - first, run.size());
    haveBareSeparator_ = true;
  }
  const size_t at = static_cast<size_t>(bareSeparator_.position);  // 1-based in the run
  if (part == part::kLast) return at == 0 ? words(last - (last > first), last) : words(first + at - 1, last);
  // Without the last name: the words before the separator, else all but the last.
  const size_t end = at == 0 ? last - (last > first) : first + at - 1;
  const size_t count = end - first;
  const size_t firstEnd =
      first + std::min(count, static_cast<size_t>(count >= 3 ? coupleOfFirstNames(words(first + 1, first + 2), count) : 1));
  if (part == part::kFirst) return words(first, firstEnd);
  return words(firstEnd, end);
}

// A name of one word, or one that opens with a separator (De La Hoya), is a
// last name alone. John and Jane Doe: a couple's first names are one.
std::string_view NameParser::firstMiddleLast(int part, NameText& c) {
  if (part == part::kLast) return fromSeparator(c);
  removeLastNameGroup(c, c.count());
  const int first = coupleOfFirstNames(c.word(2), static_cast<size_t>(c.count()));
  if (part == part::kFirst) {
    if (first == 1) return c.word(1);
    c.erase(first + 1, c.count());
    return c.whole();
  }
  c.erase(1, first);
  return c.whole();
}

std::string_view NameParser::lastFirstMiddle(int part, NameText& c) {
  if (part == part::kLast) return leadingLastName(c);
  removeLastNameGroup(c, 1);
  if (part == part::kFirst) return c.word(1);
  c.erase(1, 1);
  return c.whole();
}

std::string_view NameParser::lastMiddleFirst(int part, NameText& c) {
  if (part == part::kLast) return leadingLastName(c);
  removeLastNameGroup(c, 1);
  if (part == part::kFirst) return lastWord(c);
  deleteLastWord(c);
  return c.whole();
}

std::string_view NameParser::firstMiddle(int part, NameText& c) {
  if (part == part::kMiddle) {
    c.erase(1, 1);
    return c.whole();
  }
  if (part == part::kFirst) return c.word(1);
  return {};
}

std::string_view NameParser::first(int part, NameText& c) {
  return part == part::kFirst ? c.whole() : std::string_view();
}

std::string_view NameParser::last(int part, NameText& c) {
  return part == part::kLast ? c.whole() : std::string_view();
}

std::string_view NameParser::middle(int part, NameText& c) {
  return part == part::kMiddle ? c.whole() : std::string_view();
}

std::string_view NameParser::middleLast(int part, NameText& c) {
  if (part == part::kLast) return fromSeparator(c);
  if (part == part::kMiddle) {
    removeLastNameGroup(c, c.count());
    return c.whole();
  }
  return {};
}

std::string_view NameParser::middleLastFirst(int part, NameText& c) {
  // One word is the last name.
  if (c.count() == 1) return part == part::kLast ? c.whole() : std::string_view();
  if (part == part::kFirst) return lastWord(c);
  deleteLastWord(c);
  if (part == part::kLast) return fromSeparator(c);
  removeLastNameGroup(c, c.count());
  return c.whole();
}

std::string_view NameParser::middleFirst(int part, NameText& c) {
  if (part == part::kFirst) return lastWord(c);
  if (part == part::kMiddle) {
    deleteLastWord(c);
    return c.whole();
  }
  return {};
}

std::string_view NameParser::middleFirstLast(int part, NameText& c) {
  if (part == part::kLast) return fromSeparator(c);
  removeLastNameGroup(c, c.count());
  if (part == part::kFirst) return lastWord(c);
  deleteLastWord(c);
  return c.whole();
}

// The words of `text` that entry `m` matched, joined as the entry had them:
// M.D. gives M.D., THE REV gives The Rev.
void NameParser::appendMatchedWords(const NameTableIndex& table, Match m) {
  const NameTableIndex::Entry& e = table.entry(m.entry);
  for (uint32_t i = 0; i < e.wordCount; ++i) {
    if (i > 0 && !table.joined(e, i)) element_ += ' ';
    element_ += copyWord(m.position + static_cast<int>(i));
  }
}

// Every suffix found, as matched, in the order of the table (each entry's
// words once, at their first place), but in the salutations that open the
// name (Sr. Jose Ibanez).
void NameParser::suffixElement() {
  element_.clear();
  suffixMatches_.clear();
  const std::vector<uint32_t>& words = copyNumbers_;
  for (size_t p = static_cast<size_t>(openingSalutations()); p < words.size(); ++p) {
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
    appendMatchedWords(distinctSuffixes_, m);
  }
}

bool NameParser::parse(std::string_view value, int part, int formatCode, std::string& result) {
  if (keepsParts(part, formatCode)) {
    std::string_view kept;
    const bool found = parse(value, part, formatCode, kept);
    result.assign(kept);
    return found;
  }
  workingCopy(value);
  return parsePart(part, formatCode, result);
}

// First Middle Last, the format nearly every file uses: a value's five parts
// are worked out together, for the targets that follow.
bool NameParser::keepsParts(int part, int formatCode) {
  return formatCode == format::kFirstMiddleLast && part >= part::kLast && part <= part::kSalutation;
}

bool NameParser::parse(std::string_view value, int part, int formatCode, std::string_view& result) {
  if (!keepsParts(part, formatCode)) {
    const bool found = parse(value, part, formatCode, single_);
    result = single_;
    return found;
  }
  workingCopy(value);
  if (keptFormat_ != formatCode) keepParts(formatCode);
  result = keptViews_[static_cast<size_t>(part - part::kLast)];
  return !result.empty();
}

// Each part as parsePart gives it, a view of the copy where that is what
// parsePart would put in its result, else of kept_.
void NameParser::keepParts(int formatCode) {
  keptFormat_ = formatCode;
  for (std::string_view& v : keptViews_) v = {};
  if (copy_.empty()) return;
  auto keepBuilt = [&](int part) {
    const size_t i = static_cast<size_t>(part - part::kLast);
    kept_[i].swap(element_);  // what element_ holds is the part's own
    keptViews_[i] = trimView(kept_[i], 'B', ' ');
  };
  salutationElement();
  keepBuilt(part::kSalutation);
  suffixElement();
  keepBuilt(part::kSuffix);
  removeSalutationsAndSuffixes();
  for (int part = part::kLast; part <= part::kFirst; ++part) {
    const size_t i = static_cast<size_t>(part - part::kLast);
    const std::string_view element = trimView(nameElement(part, formatCode), 'B', ' ');
    const char* const built = element_.data();
    const bool inCopy = !(std::less_equal<const char*>()(built, element.data()) &&
                          std::less<const char*>()(element.data(), built + element_.size()));
    bool plain = inCopy;
    for (size_t k = 0; plain && k < element.size(); ++k)
      plain = element[k] != ',' && (part != part::kLast || element[k] != '.');
    if (plain) {
      keptViews_[i] = element;
    } else {
      finishPart(part, element, kept_[i]);
      keptViews_[i] = kept_[i];
    }
  }
}

// parse's part, on the working copy of the value.
bool NameParser::parsePart(int part, int formatCode, std::string& result) {
  result.clear();
  if (copy_.empty()) return false;

  std::string_view element;  // a view of the copy or of element_
  switch (part) {
    case part::kSalutation: element = salutationElement(); break;
    case part::kSuffix:
      suffixElement();
      element = element_;
      break;
    case part::kLast:
    case part::kMiddle:
    case part::kFirst:
      removeSalutationsAndSuffixes();
      element = nameElement(part, formatCode);
      break;
    default: break;
  }
  return finishPart(part, trimView(element, 'B', ' '), result);
}

// The salutations that open the name, else the first one found, in element_.
std::string_view NameParser::salutationElement() {
  element_.clear();
  if (openingSalutations() > 0) {
    for (const Match& m : salutationPieces_) {
      if (!element_.empty()) element_ += ' ';
      if (m.entry == kJoiningWord) element_ += copyWord(m.position);
      else appendMatchedWords(salutations_, m);
    }
  } else if (const Match m = salutations_.find(copyNumbers_.data(), copyNumbers_.size(), copy_.size());
             m.position > 0) {
    appendMatchedWords(salutations_, m);
  }
  return element_;
}

// The result of a part from its element, stripped: a last name loses its
// commas and periods, a first or middle name its commas.
bool NameParser::finishPart(int part, std::string_view element, std::string& result) {
  result.clear();
  if (element.empty()) return false;
  if (part == part::kLast) {
    assignWithoutCommasAndPeriods(element, result);
  } else {
    result.assign(element);
    if (part == part::kMiddle || part == part::kFirst) commasToBlanks(result, false);
  }
  const std::string_view kept = trimView(result, 'B', ' ');
  if (kept.size() != result.size()) {
    const size_t from = static_cast<size_t>(kept.data() - result.data()), size = kept.size();
    result.erase(0, from);
    result.resize(size);
  }
  return !result.empty();
}

bool parseName(const NameTables& tables, std::string_view value, int part, int formatCode,
               std::string& result) {
  return NameParser(tables).parse(value, part, formatCode, result);
}

}  // namespace ac
