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
// - header: per separator, the first of the first 20 non-blank records whose
//   values are all non-empty, all different, none only digits and
//   punctuation, as many as the most common count of the records after it,
//   and one of them a name F7 knows; when no record has such a name, record
//   1 when no value of it looks like a number while some value of another
//   record does. The separator is chosen by the records from its header on,
//   and the header is the chosen one's (the number of its first line).
LayoutGuess guessLayout(std::string_view sample);

// Only digits, .,-/()+ and blanks, not all blank: a value that tells data
// from a header of names.
bool looksNumeric(std::string_view v);

// Only digits, ASCII punctuation and blanks: a date or an amount, never a
// column's name.
bool digitsAndPunctuation(std::string_view v);

// The separator among ; TAB | , that `line` holds more of (outside double
// quotes) than of `chosen`, the first of them on a tie; 0 when there is none.
uint8_t likelierSeparator(std::string_view line, uint8_t chosen);

// "header record 4", "no header record": a guessed header as the status names it.
std::string headerRecordText(int32_t headerRecord);

// "';'", "TAB", "none": a character as the status names it.
std::string describeLayoutChar(uint8_t c);

}  // namespace ac
