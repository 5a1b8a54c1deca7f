// The word index of the name tables: the distinct words of a conversion's
// tables, each with a number, the tables as lists of those numbers, and the
// finder that numbers the words of a text, so that a table entry is matched
// by comparing numbers, not text. Also the one-call table searches built on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "util/item_list.h"

namespace ac {

using NameTable = ItemList<std::string>;

// What the index and the name parser share of reading a word; inline, as the
// parser reads every character of every value through them.
namespace nameword {

constexpr char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Tables are matched against a text in its search form: upper case, with
// every comma and period a blank.
constexpr char searchChar(char c) { return (c == ',' || c == '.') ? ' ' : upperChar(c); }

inline constexpr std::array<char, 256> kSearchChars = [] {
  std::array<char, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = searchChar(static_cast<char>(c));
  return t;
}();

// FNV-1a, one byte at a time as the words are read.
inline constexpr uint64_t kHashBasis = 14695981039346656037ull;
inline constexpr uint64_t kHashPrime = 1099511628211ull;
inline uint64_t hashStep(uint64_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * kHashPrime; }

// The low bits of FNV-1a depend on the low bits of the bytes only, so the slot
// comes from the high bits of a multiply.
inline size_t slotOf(uint64_t hash, size_t capacity) {
  return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 40) & (capacity - 1);
}

// Whether `form(text[i])` is `known[i]` for all of `size`: the words looked
// up are a few letters, shorter than a call to memcmp.
template <class Form>
inline bool sameChars(const char* known, const char* text, size_t size, Form form) {
  for (size_t i = 0; i < size; ++i)
    if (known[i] != form(text[i])) return false;
  return true;
}

}  // namespace nameword

// The distinct words of a conversion's name tables (upper case, commas and
// periods counting as blanks), each with a number. A value's words are looked
// up once, and the tables' entries then compare numbers, not text.
class NameWords {
 public:
  static constexpr uint32_t kUnknown = UINT32_MAX;  // a word no table has

  // Its number, given when the word is new.
  uint32_t add(std::string_view word);
  uint32_t lookup(std::string_view word) const { return lookup(word, hash(word)); }
  uint32_t lookup(std::string_view word, uint64_t hash) const {
    return find(word.data(), word.size(), hash, [](char c) { return c; });
  }
  // The same for the search form of `text` (single-byte: its bytes through
  // searchChar), `hash` being that form's.
  uint32_t lookupSearchForm(const char* text, size_t size, uint64_t hash) const {
    return find(text, size, hash,
                [](char c) { return nameword::kSearchChars[static_cast<unsigned char>(c)]; });
  }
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

template <class Map>
uint32_t NameWords::find(const char* text, size_t size, uint64_t h, Map map) const {
  if (slots_.empty()) return kUnknown;
  const size_t mask = slots_.size() - 1;
  for (size_t at = nameword::slotOf(h, slots_.size());; at = (at + 1) & mask) {
    const Slot& s = slots_[at];
    if (s.number == kUnknown) return kUnknown;
    if (s.hash != h) continue;
    const Span& w = spans_[s.number];
    if (w.size == size && nameword::sameChars(chars_.data() + w.begin, text, size, map)) return s.number;
  }
}

// A name table as it is searched, built once: every entry cut into its words
// (M.D. is the two words M and D), and the entries grouped by their first
// word, in table order. A search then takes the entries that begin with each
// word of the text instead of walking the table.
class NameTableIndex {
 public:
  // Where in a text an entry may match. A particle that can also be a given
  // name (du, della) starts no text; a salutation that is also a suffix or an
  // initial (SR., D.) is one only where it opens a name, which find never
  // decides.
  enum class Place : uint8_t { kAnywhere, kNotFirst, kOpeningOnly };
  struct Entry {
    uint32_t length;     // of the entry as loaded: one longer than the text never matches
    uint32_t firstWord;  // into words_
    uint32_t wordCount;
    Place place = Place::kAnywhere;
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
  void setPlace(uint32_t i, Place place) { entries_[i].place = place; }
  // The NameWords numbers of entry e's words.
  const uint32_t* wordsOf(const Entry& e) const { return words_.data() + e.firstWord; }
  // The number of words entry `m` matched.
  int wordsOf(Match m) const { return static_cast<int>(entries_[m.entry].wordCount); }
  // No blank before word i of entry e as loaded (the D of M.D.): the words the
  // entry matches are joined there without one.
  bool joined(const Entry& e, uint32_t i) const { return joined_[e.firstWord + i] != 0; }

  // The first matching entry in table order, at the first word from which the
  // text's words are the entry's, in a row, where its place allows. `words`
  // are the numbers of the words of a text of `textSize` characters.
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

// Inline: the parser searches its tables several times a value.
inline NameTableIndex::Match NameTableIndex::find(const uint32_t* words, size_t count,
                                                  size_t textSize) const {
  Match best;
  uint32_t bestEntry = UINT32_MAX;
  // Words from the left: an entry's first match is its leftmost, and an entry
  // earlier in the table than the best so far replaces it.
  for (size_t p = 0; p < count && bestEntry > 0; ++p) {
    const Candidates c = candidates(words[p]);
    for (const uint32_t* i = c.begin; i != c.end && *i < bestEntry; ++i) {
      const Entry& e = entries_[*i];
      if (e.length > textSize || !matches(e, words + p, count - p)) continue;
      if (e.place != Place::kAnywhere && (e.place == Place::kOpeningOnly || p == 0)) continue;
      bestEntry = *i;
      best = Match{static_cast<int>(p + 1), *i};
      break;
    }
  }
  return best;
}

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

// The first entry of `table` in `text`, its words found by `finder`.
inline NameTableIndex::Match findIn(std::string_view text, const NameTableIndex& table,
                                    const NameWords& known, WordFinder& finder) {
  const std::vector<uint32_t>& words = finder.find(text, known);
  return table.find(words.data(), words.size(), text.size());
}

// A Separators entry of one word written in lower case (du, della): a
// particle inside a name, which as a name's first word is a given name.
bool isParticleEntry(std::string_view entry);
// An entry that is one letter and a period (D., M.): as a salutation, an
// initial unless it opens the name.
bool isInitialEntry(std::string_view entry, Charset charset);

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
