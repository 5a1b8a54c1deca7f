// Splitting a delimited line into its values: separators, an optional
// surround character, values cut to 100 characters, refused lines logged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "util/item_list.h"

namespace ac {

inline constexpr int kValueMax = 100;
using ValueList = ItemList<std::string>;
// A line's values as views into the line they came from.
using ValueViews = std::vector<std::string_view>;
// The numbers (from 1, ascending) of a line's values whose cut to kValueMax
// dropped a character other than a blank: the conversion logs them.
using CutValues = std::vector<int>;

// The two messages of a refused line, for logIgnoredLine.
inline constexpr const char* kUnmatchedDelimiters = "Unmatched delimiters in line: %li - line follows:";
inline constexpr const char* kNonBlankFound = "Non-blank found where delimiter expected: %li - line follows:";

// 0 when split (the list holds the values), 8 when the line breaks the rules
// (the list is empty and the log has the line). `line` is scratch. Values
// are cut to 100 characters of `charset`; `cut`, when given, receives the
// values that lost text to the cut.
int splitDelimitedLine(std::string& line, FILE* log, ValueList& out, int32_t lineNumber, uint8_t separator,
                       uint8_t surround, Charset charset = Charset::kPc, CutValues* cut = nullptr);
// The same split with the values as views into `line` (valid while it is
// unchanged) and a refused line's log text appended to `log` (none kept when
// null), so a line can be split on any thread and logged later.
int splitDelimitedViews(std::string& line, std::string* log, ValueViews& out, int32_t lineNumber,
                        uint8_t separator, uint8_t surround, Charset charset = Charset::kPc,
                        CutValues* cut = nullptr);
// Whether cutting `raw` to kValueMax characters of `charset` drops anything but blanks.
bool cutDropsText(std::string_view raw, Charset charset = Charset::kPc);
void logIgnoredLine(ValueList& out, FILE* log, const char* messageFormat, int32_t lineNumber,
                    const std::string& line);
// The log text of a refused line: the message, the line, "(Line ignored)".
void appendIgnoredLine(std::string& log, const char* messageFormat, int32_t lineNumber,
                       std::string_view line);

}  // namespace ac
