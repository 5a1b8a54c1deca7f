// The text of a name as the name formats take it apart: a view of its words
// that erasing words narrows without a copy, and the punctuation rules of
// names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/text.h"

namespace ac {

// The text a name format takes its words from, as it erases them: a run of
// the words of a text, [first, last), that erasing its first or last words
// narrows, with no copy; or a copy that words are erased from, where the run
// cannot stand for it (words erased from its middle, or words not known).
// Inline: each format calls these a few times for every value.
class NameText {
 public:
  struct Span {
    uint32_t begin, end;  // a word's bytes in the text
  };
  // A copy: `text` is changed.
  explicit NameText(std::string& text) : copy_(&text) {}
  // All the words of `text`, `words` its spans; `spill` receives the copy
  // when the run can no longer stand for it.
  NameText(const std::string& text, const std::vector<Span>& words, std::string& spill)
      : NameText(text, words, spill, 0, words.size()) {}
  // Words [first, last) of `text`: what erasing the others from it leaves.
  NameText(const std::string& text, const std::vector<Span>& words, std::string& spill, size_t first,
           size_t last)
      : text_(&text), words_(&words), copy_(nullptr), spill_(&spill), first_(first), last_(last) {}

  int count() const { return copy_ ? wordCount(*copy_) : static_cast<int>(last_ - first_); }
  std::string_view word(int n) const;  // 1-based; empty when there is none
  // The whole text; as a run, without the blanks at its ends.
  std::string_view whole() const;
  // As eraseWords does to a copy.
  void erase(int firstWord, int n);

  bool isCopy() const { return copy_ != nullptr; }
  const std::string& copy() const { return *copy_; }
  // As a run: the words left, and the size the copy would have.
  bool isWhole() const { return first_ == 0 && last_ == words_->size(); }
  size_t first() const { return first_; }
  size_t last() const { return last_; }
  size_t size() const;

 private:
  const std::string* text_ = nullptr;
  const std::vector<Span>* words_ = nullptr;
  std::string* copy_;
  std::string* spill_ = nullptr;
  size_t first_ = 0, last_ = 0;
};

inline std::string_view NameText::word(int n) const {
  if (copy_) return wordView(*copy_, n);
  if (n < 1 || static_cast<size_t>(n) > last_ - first_) return {};
  const Span& w = (*words_)[first_ + static_cast<size_t>(n) - 1];
  return std::string_view(*text_).substr(w.begin, w.end - w.begin);
}

inline std::string_view NameText::whole() const {
  if (copy_) return *copy_;
  if (first_ >= last_) return {};
  const uint32_t begin = (*words_)[first_].begin;
  return std::string_view(*text_).substr(begin, (*words_)[last_ - 1].end - begin);
}

// What eraseWords leaves of the text: the blanks before its first word, then
// the words left, each with the blanks behind it.
inline size_t NameText::size() const {
  if (copy_) return copy_->size();
  if (isWhole()) return text_->size();
  const std::vector<Span>& w = *words_;
  const size_t start = first_ < w.size() ? w[first_].begin : text_->size();
  const size_t stop = last_ < w.size() ? w[last_].begin : text_->size();
  return w[0].begin + (stop > start ? stop - start : 0);
}

inline void NameText::erase(int firstWord, int n) {
  if (copy_) {
    eraseWords(*copy_, firstWord, n);
    return;
  }
  // The words eraseWords would take, 1-based, in 64 bits as it counts.
  const long long from = std::max(1, firstWord);
  const long long to = std::min(static_cast<long long>(firstWord) + n - 1, static_cast<long long>(count()));
  if (n < 1 || to < from) return;
  const size_t a = first_ + static_cast<size_t>(from) - 1, b = first_ + static_cast<size_t>(to);
  if (a == first_) {
    first_ = b;
  } else if (b == last_) {
    last_ = a;
  } else {
    // A gap in the middle: the run cannot show it, so the text becomes a copy.
    const std::vector<Span>& w = *words_;
    const size_t start = first_ < w.size() ? w[first_].begin : text_->size();
    const size_t stop = last_ < w.size() ? w[last_].begin : text_->size();
    spill_->assign(*text_, 0, w[0].begin);
    spill_->append(*text_, start, stop - start);
    copy_ = spill_;
    eraseWords(*copy_, firstWord, n);
  }
}

// A blank after every period or comma that is followed by something other
// than a blank, so DOE,JOHN and J.R. fall into words.
std::string spaceAfterPunctuation(std::string_view text);
// Every comma, and with `alsoPeriods` every period, becomes a blank.
inline void commasToBlanks(std::string& text, bool alsoPeriods) {
  for (char& c : text)
    if (c == ',' || (alsoPeriods && c == '.')) c = ' ';
}
// A period or comma that ends a word goes, any other becomes a blank, so
// St. John and St.John both give St John.
void dropCommasAndPeriods(std::string& text);

}  // namespace ac
