/*
 * Matches table entries against a text by word numbers instead of characters. NameWords gives each
 * distinct search word one number, NameTableIndex turns a table's entries into runs of those
 * numbers, and WordFinder turns a text into the same numbers. The index must be built before a
 * text is searched, with the same NameWords and charset, or the numbers do not meet.
 */
#include "engine/parse/name_words.h"

#include <algorithm>
#include <set>

#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

using nameword::hashStep;
using nameword::kHashBasis;
using nameword::searchChar;
using Match = NameTableIndex::Match;

// UTF-8 upper-casing keeps every character's length, so a position in the
// search form is the same in the text.
std::string searchForm(std::string_view text, Charset charset) {
  std::string t(text);
  for (char& c : t) c = searchChar(c);
  if (charset != Charset::kPc) upperLetters(t.data(), t.size(), charset);
  return t;
}

// An entry's words, one blank between them: JR and Jr. give JR, M.D. and
// M D give M D.
std::string normalisedForm(std::string_view entry, Charset charset) {
  return joinWords(searchForm(entry, charset), 1, ' ');
}

}  // namespace

// Must take the same steps as the running hash in WordFinder::find, which looks words up by that
// value without calling this.
uint64_t NameWords::hash(std::string_view word) {
  uint64_t h = kHashBasis;
  for (char c : word) h = hashStep(h, c);
  return h;
}

uint32_t NameWords::add(std::string_view word) {
  const uint64_t h = hash(word);
  if (uint32_t known = lookup(word, h); known != kUnknown) return known;
  // At most a quarter full, so the probe below meets a free slot: 16 slots take four words, and
  // the fifth (4 * 5 > 16) doubles them. Growing comes first because mask and slot depend on the
  // size.
  if (4 * (spans_.size() + 1) > slots_.size()) grow();
  const uint32_t number = static_cast<uint32_t>(spans_.size());
  spans_.push_back(Span{static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(word.size())});
  chars_.append(word);
  const size_t mask = slots_.size() - 1;
  size_t at = nameword::slotOf(h, slots_.size());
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
    size_t at = nameword::slotOf(s.hash, slots_.size());
    while (slots_[at].number != kUnknown) at = (at + 1) & mask;
    slots_[at] = s;
  }
}

NameTableIndex::NameTableIndex(const NameTable& table, NameWords& words, Charset charset) {
  for (const std::string& e : table) {
    Entry entry{static_cast<uint32_t>(e.size()), static_cast<uint32_t>(words_.size()), 0, Place::kAnywhere};
    const std::string form = searchForm(e, charset);
    bool blankBefore = false;
    for (size_t at = 0; at < form.size();) {
      if (isWordBreak(form[at])) {
        // Only a break in the entry itself counts as a blank, not a period or comma that
        // searchChar made one: in M.D. the D is joined to the M, in M. D. it is not.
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
    // Each group starts empty at its offset, and the last loop moves its end as it fills: sizes 2,
    // 0, 1 give starts 0, 2, 2 and three candidates.
    groups_[w] = Group{at, at};
    at += groupSize[w];
  }
  candidates_.resize(at);
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].wordCount > 0) candidates_[groups_[words_[entries_[i].firstWord]].end++] = i;
}

const std::vector<uint32_t>& WordFinder::find(std::string_view text, const NameWords& known) {
  form_.resize(text.size());
  words_.clear();
  wordsAgree_ = true;
  bool inWord = false, inTextWord = false;
  int wordsInTextWord = 0;
  size_t start = 0;
  uint64_t h = kHashBasis;
  const bool wideLetters = charset_ != Charset::kPc;
  // Letters of several bytes can only be upper-cased as whole characters, so this form is complete
  // before the scan reads it.
  if (wideLetters) {
    for (size_t i = 0; i < text.size(); ++i) form_[i] = searchChar(text[i]);
    upperLetters(form_.data(), form_.size(), charset_);
  }
  // One step past the end acts as a blank, so a word that ends the text is closed like the others.
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    const char f = i == text.size() ? ' ' : wideLetters ? form_[i] : searchChar(c);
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
      // J.R. is one text word with two search words, and a lone period has none; either way the
      // two counts no longer number the same words.
      if (wordsInTextWord != 1) wordsAgree_ = false;
      wordsInTextWord = 0;
    }
  }
  return words_;
}

// van and de. pass; Van fails on its capital, van der on its inner blank.
bool isParticleEntry(std::string_view entry) {
  std::string_view e = trimView(entry, 'B', ' ');
  if (e.empty() || e[0] < 'a' || e[0] > 'z') return false;
  // One search word: no blank, comma or period but those that end it.
  while (!e.empty() && (e.back() == '.' || e.back() == ',' || isWordBreak(e.back()))) e.remove_suffix(1);
  return e.find_first_of(std::string_view(" ,.\0", 4)) == std::string_view::npos;
}

// J. passes; J lacks the period and Jr. has two letters before it.
bool isInitialEntry(std::string_view entry, Charset charset) {
  const std::string_view e = trimView(entry, 'B', ' ');
  if (e.size() < 2 || e.back() != '.') return false;
  const std::string_view letter = e.substr(0, e.size() - 1);
  const unsigned char c = static_cast<unsigned char>(letter[0]);
  if (letter.size() == 1) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // A letter of several bytes (Ñ.), in UTF-8 only.
  return charset == Charset::kUtf8 && c >= 0xC2 && utf8SequenceAt(letter, 0) == letter.size();
}

int findTableEntry(std::string_view text, const NameTable& table, int* entryNumber, Charset charset) {
  NameWords words;
  const NameTableIndex index(table, words, charset);
  WordFinder finder(charset);
  const Match m = findIn(text, index, words, finder);
  // Entries count from 1 here, and the caller's number stays untouched when nothing matches.
  if (m.position > 0 && entryNumber) *entryNumber = static_cast<int>(m.entry) + 1;
  return m.position;
}

void removeTableEntries(std::string& text, const NameTable& table) {
  NameWords words;
  const NameTableIndex index(table, words);
  WordFinder finder;
  for (Match m; (m = findIn(text, index, words, finder)).position > 0;) {
    const size_t before = text.size();
    eraseWords(text, m.position, index.wordsOf(m));
    if (text.size() == before) break;  // see NameParser::removeFromBareCopy
  }
}

void removeLastNameGroup(std::string& text, int position, const NameTable& separators) {
  NameWords words;
  const NameTableIndex index(separators, words);
  WordFinder finder;
  const Match m = findIn(text, index, words, finder);
  // The separator's words go with the one word after them, and position is not used: VAN DER found
  // at word 2 of JOHN VAN DER BERG takes three words.
  if (m.position > 0) eraseWords(text, m.position, index.wordsOf(m) + 1);
  else eraseWords(text, position, 1);
}

void dropDuplicateEntries(NameTable& list, Charset charset) {
  std::set<std::string> seen;
  list.rewind(false);
  for (const std::string* e = list.moveNext(); e;) {
    // The first spelling of a form stays and later ones go; empty records share the empty form, so
    // one of them stays too.
    if (seen.insert(normalisedForm(*e, charset)).second) {
      e = list.moveNext();
    } else {
      list.removeCurrent();
      e = list.current();
    }
  }
}

}  // namespace ac
