#include "engine/scan.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/line_index.h"

namespace ac {

namespace {

constexpr size_t kLineLimit = 4096;
constexpr char kCtrlZ = 26;

// Reads the stream in large blocks and hands out lines as fgets would (at
// most kLineLimit characters, up to and including the first LF), keeping
// track of each line's byte position without asking the stream. A line
// inside the block is a view of it; only one that spans two blocks is copied.
class BlockReader {
 public:
  explicit BlockReader(FILE* f) : f_(f), block_(128 * 1024) { carry_.reserve(kLineLimit); }

  // False when nothing was read: at the end of the file, or on an error.
  bool readLine(std::string_view& line, int64_t& offset) {
    offset = base_ + static_cast<int64_t>(pos_);
    if (pos_ == end_ && !refill()) return false;
    size_t room = std::min(end_ - pos_, kLineLimit);
    const char* start = block_.data() + pos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', room));
    if (lf || room == kLineLimit) {
      size_t take = lf ? static_cast<size_t>(lf - start) + 1 : room;
      pos_ += take;
      line = std::string_view(start, take);
      return true;
    }
    // The block ends inside the line.
    carry_.assign(start, room);
    pos_ += room;
    while (carry_.size() < kLineLimit) {
      if (pos_ == end_ && !refill()) break;
      room = std::min(end_ - pos_, kLineLimit - carry_.size());
      start = block_.data() + pos_;
      lf = static_cast<const char*>(std::memchr(start, '\n', room));
      size_t take = lf ? static_cast<size_t>(lf - start) + 1 : room;
      carry_.append(start, take);
      pos_ += take;
      if (lf) break;
    }
    line = carry_;
    return true;
  }

  bool failed() const { return std::ferror(f_) != 0; }

 private:
  bool refill() {
    base_ += static_cast<int64_t>(end_);
    pos_ = end_ = 0;
    end_ = std::fread(block_.data(), 1, block_.size(), f_);
    return end_ > 0;
  }

  FILE* f_;
  std::vector<char> block_;
  std::string carry_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t base_ = 0;
};

// The line without its line end (up to two CR or LF characters) and trailing blanks.
std::string_view lineText(std::string_view line) {
  size_t n = line.size();
  if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) {
    --n;
    if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  }
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}

}  // namespace

Result scanLines(RunFiles& files, FILE* input, Progress& progress, Cancellation& cancel) {
  std::string_view line;
  LineEntry entry;
  Result result;

  ::fseeko(input, 0, SEEK_SET);
  std::clearerr(input);
  BlockReader reader(input);

  for (;;) {
    if (cancel.cancelled()) {
      result.outcome = Outcome::kCancelled;
      break;
    }
    if (!reader.readLine(line, entry.offset)) {
      if (reader.failed()) result = {Outcome::kInputUnusable, "I/O error reading input file"};
      break;
    }
    if (line[0] == kCtrlZ) break;
    entry.skip = 0;
    if (++files.lineCount % 10 == 0) progress.advance(files.lineCount, 0);
    line = lineText(line);
    if (line.size() >= kLineLimit) {
      result = {Outcome::kInputUnusable, "File contains lines longer than 4096 bytes"};
      break;
    }
    entry.length = static_cast<uint16_t>(line.size());
    if (entry.length > files.longestLineLength) files.longestLineLength = entry.length;
    if (entry.length == 0) entry.skip = 1;
    // The run ends with this outcome whatever came before.
    if (LineIndexAppend(files, entry) != Outcome::kDone) return {Outcome::kLineIndexFailed, result.reason};
  }

  if (LineIndexFinish(files) != Outcome::kDone) return {Outcome::kLineIndexFailed, result.reason};
  if (result.ok() && files.lineCount == 0) result = {Outcome::kInputUnusable, "Input File is Empty"};
  if (!result.ok()) {
    files.longestLineLength = 0;
    files.lineCount = 0;
  }
  return result;
}

}  // namespace ac
