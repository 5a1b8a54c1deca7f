// A delimited file's layout guessed from its first lines, so that a new
// setup's parameter form opens with the separator, surround character and
// header record the file most likely has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ac {

// How much of the file the guess reads: whole lines within it.
inline constexpr size_t kLayoutSampleBytes = 64 * 1024;

struct LayoutGuess {
  uint8_t separator = 0;  // 0: no candidate held, the form's default stays
  uint8_t surround = 0;   // '"' or 0 for none
  int32_t headerRecord = 0;
  bool operator==(const LayoutGuess&) const = default;
};

// The guess from `sample`, the file's first lines each ended by LF. Lines
// whose double quote is still open at the end go on into the next ones, as
// a record across lines (at most 20 lines); the rules:
// - separator: of , ; TAB |, counted outside double quotes, those that give
//   at least two fields on at least 90% of the non-blank records; of those
//   the one whose most common field count covers the most records, a tie
//   going in that order;
// - surround: '"' when some value begins with it;
// - header record 1 when no value of the first record looks like a number
//   (only digits, .,-/()+ and blanks) while some value of another record does.
LayoutGuess guessLayout(std::string_view sample);

// The separator among ; TAB | , that `line` holds more of (outside double
// quotes) than of `chosen`, the first of them on a tie; 0 when there is none.
uint8_t likelierSeparator(std::string_view line, uint8_t chosen);

// "';'", "TAB", "none": a character as the status names it.
std::string describeLayoutChar(uint8_t c);

}  // namespace ac
