// Splitting a delimited line into its values: separators, an optional
// surround character, values cut to 100 characters, refused lines logged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/file_io.h"
#include "engine/core/outcome.h"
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
inline constexpr const char* kLongLineFound = "Line of 4096 bytes or more in line: %li - line follows:";
// Of a long line (kLongLine) the log shows this many bytes.
inline constexpr size_t kLongLineShown = 200;

// kDone when split (the list holds the values), kInputUnusable when the line
// breaks the rules (the list is empty and the log has the line). `line` is scratch. Values
// are cut to 100 characters of `charset`; `cut`, when given, receives the
// values that lost text to the cut. A refused line is logged as `asWritten`
// (its bytes in the file without the line end), or as `line` was given when
// that is empty. `open`, when given, says whether a refused line's last
// value starts with the surround character and is still open at its end:
// such a line may continue on the next lines (see RecordJoin). The log is
// written through `io`.
Outcome splitDelimitedLine(std::string& line, FILE* log, ValueList& out, int32_t lineNumber,
                           uint8_t separator, uint8_t surround, Charset charset = Charset::kPc,
                           CutValues* cut = nullptr, std::string_view asWritten = {},
                           FileIo& io = systemFileIo());
// The same split with the values as views into `line` (valid while it is
// unchanged) and a refused line's log text appended to `log` (none kept when
// null), so a line can be split on any thread and logged later. With
// `openFrom` the split goes on from values already in `out` and `cut`, and
// a line refused as open keeps the values before its open one, which begins
// at *openFrom of `line` as given: a record across lines splits on from
// there once its next line comes.
Outcome splitDelimitedViews(std::string& line, std::string* log, ValueViews& out, int32_t lineNumber,
                            uint8_t separator, uint8_t surround, Charset charset = Charset::kPc,
                            CutValues* cut = nullptr, std::string_view asWritten = {}, bool* open = nullptr,
                            size_t* openFrom = nullptr);
// A record across lines: a line whose last value starts with the surround
// character and is still open at the line's end continues on the next
// physical lines, up to the one where the value closes. The record's text is
// its lines as the file holds them, each line end between them one blank
// (see appendJoinedLine), and it is split as one line. It is taken when it
// closes within kRecordLinesMax lines and kRecordBytesMax bytes of text,
// splits cleanly, and has no more values than the header record (when there
// is one); otherwise its first line is refused on its own.
inline constexpr int kRecordLinesMax = 20;
inline constexpr size_t kRecordBytesMax = 4096;

// A record read from its first line on, one physical line at a time.
class RecordJoin {
 public:
  enum class State { kOpen, kTaken, kRefused };
  // `firstAsWritten`: the first line's bytes without the line end, a line
  // the splitter refused as open (see splitDelimitedViews); `valuesMax`: the
  // header record's values, 0 for no limit. The values are cut to kValueMax
  // characters of `charset`, so a conversion can take them as they are.
  RecordJoin(std::string_view firstAsWritten, uint8_t separator, uint8_t surround, size_t valuesMax,
             Charset charset = Charset::kPc);
  // The next physical line as the file holds it, without its line end:
  // kTaken when the record now ends there (values() holds its values),
  // kRefused when it cannot, kOpen when it would go on.
  State add(std::string_view asWritten);
  int lines() const { return lines_; }
  const ValueViews& values() const { return values_; }
  // The values of a taken record that lost text to the cut (see splitDelimitedViews).
  const CutValues& cut() const { return cut_; }

 private:
  std::string text_;  // the lines joined
  // The text split so far, from the start and then from each value left
  // open: the values are views into them.
  std::deque<std::string> parts_;
  size_t resumeAt_ = 0;  // in text_: where the open value begins
  size_t kept_ = 0, keptCut_ = 0;  // the values (and cut ones) before it
  ValueViews values_;
  CutValues cut_;
  const uint8_t separator_, surround_;
  const size_t valuesMax_;
  const Charset charset_;
  int lines_ = 1;
};

// Whether cutting `raw` to kValueMax characters of `charset` drops anything but blanks.
bool cutDropsText(std::string_view raw, Charset charset = Charset::kPc);
void logIgnoredLine(ValueList& out, FILE* log, const char* messageFormat, int32_t lineNumber,
                    const std::string& line, FileIo& io = systemFileIo());
// The log text of a refused line: the message, the line, "(Line ignored)".
void appendIgnoredLine(std::string& log, const char* messageFormat, int32_t lineNumber,
                       std::string_view line);
// A long line's entry in the log: its number and first kLongLineShown bytes.
void appendLongLine(std::string& log, int32_t lineNumber, std::string_view kept);

}  // namespace ac
