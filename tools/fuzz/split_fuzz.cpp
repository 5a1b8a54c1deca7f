// Any line with any separator and surround: the splitter either refuses the
// line (nothing kept) or gives values of at most 100 characters, stripped.
// The same bytes cut into physical lines at each LF make a record across
// lines when the first is open: it takes at most 20 lines and 4,096 bytes,
// its values are the splitter's for its lines joined, and the header's limit
// only refuses a record of more values.
//   input: separator byte, surround byte, the line (or the lines)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"
#include "fuzz_check.h"

namespace {

using fuzzcheck::check;

// No more values than the separators and surrounds of `text` allow: a value
// ends at a separator or at a closing surround.
bool fewEnough(size_t values, std::string_view text, uint8_t separator, uint8_t surround) {
  size_t ends = 1;
  for (char c : text) ends += static_cast<uint8_t>(c) == separator || static_cast<uint8_t>(c) == surround;
  return values <= ends;
}

struct Joined {
  ac::RecordJoin::State state = ac::RecordJoin::State::kRefused;
  int lines = 0;
  std::vector<std::string> values;
  ac::CutValues cut;
};

Joined joinLines(const std::vector<std::string>& lines, uint8_t separator, uint8_t surround,
                 size_t valuesMax) {
  ac::RecordJoin join(lines[0], separator, surround, valuesMax);
  Joined j;
  j.state = ac::RecordJoin::State::kOpen;
  for (size_t i = 1; i < lines.size() && j.state == ac::RecordJoin::State::kOpen; ++i)
    j.state = join.add(lines[i]);
  j.lines = join.lines();
  for (std::string_view v : join.values()) j.values.emplace_back(v);
  j.cut = join.cut();
  return j;
}

void checkRecordAcrossLines(const std::string& text, uint8_t separator, uint8_t surround) {
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (lines.size() < 2 || separator == '\n' || surround == '\n') return;
  // The first line as the scan gives it: its trailing blanks cut.
  std::string first = lines[0].substr(0, lines[0].find_last_not_of(' ') + 1);
  ac::ValueViews views;
  bool open = false;
  const int status = ac::exitCode(ac::splitDelimitedViews(first, nullptr, views, 1, separator, surround,
                                                          ac::Charset::kPc, nullptr, {}, &open));
  check(!open || status == 8, "split_fuzz", "a line that split is open");
  if (!open) return;

  const Joined all = joinLines(lines, separator, surround, 0);
  if (all.state != ac::RecordJoin::State::kTaken) return;
  check(all.lines >= 2 && all.lines <= ac::kRecordLinesMax, "split_fuzz", "a record of too many lines");
  std::string record = lines[0];
  for (int i = 1; i < all.lines; ++i) ac::appendJoinedLine(record, lines[static_cast<size_t>(i)]);
  record.resize(record.find_last_not_of(' ') + 1);
  check(record.size() <= ac::kRecordBytesMax, "split_fuzz", "a record of too many bytes");
  // The record is its lines joined, split as one line.
  ac::ValueList direct;
  ac::CutValues directCut;
  std::string copy = record;
  check(ac::splitDelimitedLine(copy, nullptr, direct, 1, separator, surround, ac::Charset::kPc, &directCut) ==
            ac::Outcome::kDone,
        "split_fuzz", "a record taken that does not split");
  check(directCut == all.cut, "split_fuzz", "a record's cut values differ");
  check(direct.count() == static_cast<int>(all.values.size()), "split_fuzz", "a record's values differ");
  size_t i = 0;
  for (const std::string& v : direct) {
    check(v == all.values[i++], "split_fuzz", "a record's values differ");
    check(fuzzcheck::stripped(v, ac::kValueMax), "split_fuzz", "a record's value too long or not stripped");
  }
  check(fewEnough(all.values.size(), record, separator, surround), "split_fuzz",
        "more values than separators and surrounds allow");

  // The header's limit refuses only a record of more values.
  const Joined limited = joinLines(lines, separator, surround, 3);
  const bool within = all.values.size() <= 3;
  check((limited.state == ac::RecordJoin::State::kTaken) == within, "split_fuzz",
        "the header's limit refused the wrong record");
  if (within) check(limited.lines == all.lines, "split_fuzz", "the header's limit changed the record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t separator = data[0], surround = data[1];
  std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string original = line;
  ac::ValueList values;
  int status =
      ac::exitCode(ac::splitDelimitedLine(line, fuzzcheck::nullLog(), values, 1, separator, surround));
  check(status == 0 || status == 8, "split_fuzz", "a status other than 0 or 8");
  if (status == 8) check(values.empty(), "split_fuzz", "a refused line kept values");
  for (const std::string& v : values)
    check(fuzzcheck::stripped(v, ac::kValueMax), "split_fuzz", "a value too long or not stripped");
  check(fewEnough(static_cast<size_t>(values.count()), original, separator, surround), "split_fuzz",
        "more values than separators and surrounds allow");
  if (surround != 0) checkRecordAcrossLines(original, separator, surround);
  return 0;
}
