// Digit tests shared by the city/state/ZIP, telephone and date parsers.
#pragma once

#include <string>
#include <string_view>

namespace ac {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// True when `s` is only digits, at least `least` and at most `most` of them.
inline bool digits(std::string_view s, size_t least, size_t most) {
  if (s.size() < least || s.size() > most) return false;
  for (const char c : s)
    if (!isDigit(c)) return false;
  return true;
}
// Every character that is not a digit 0-9 becomes a blank, so digit groups become words.
void toDigitsOnly(std::string& text);
// `text` with toDigitsOnly done.
std::string digitsOnly(std::string_view text);

// The runs of digits in a text, one after another: the words that
// toDigitsOnly would leave, without the copy.
class DigitRuns {
 public:
  explicit DigitRuns(std::string_view text) : text_(text) {}
  // The next run, or an empty view when there is none left.
  std::string_view next() {
    while (at_ < text_.size() && !isDigit(text_[at_])) ++at_;
    const size_t begin = at_;
    while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
    return text_.substr(begin, at_ - begin);
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace ac
