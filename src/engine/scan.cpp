#include "engine/scan.h"

#include <fcntl.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/line_index.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr size_t kLineLimit = 4096;
constexpr char kCtrlZ = 26;

// A file whose first block holds no LF but a CR comes from a system that
// ends lines with CR alone.
constexpr size_t kLineEndProbe = 64 * 1024;

// Large enough that the read calls cost little beside the copy itself.
constexpr size_t kBlockBytes = 1 << 20;

// Reads the stream in large blocks and hands out lines as fgets would (at
// most kLineLimit characters, up to and including the first line end),
// keeping track of each line's byte position without asking the stream. The
// line end is LF, or CR for the whole file when its first kLineEndProbe bytes
// say so. A line inside the block is a view of it; only one that spans two
// blocks is copied.
class BlockReader {
 public:
  BlockReader(FILE* f, int64_t start) : f_(f), block_(kBlockBytes), base_(start) {
    carry_.reserve(kLineLimit);
    if (refill()) {
      const size_t probe = std::min(end_, kLineEndProbe);
      if (!std::memchr(block_.data(), '\n', probe) && std::memchr(block_.data(), '\r', probe)) lineEnd_ = '\r';
    }
  }

  char lineEnd() const { return lineEnd_; }

  // False when nothing was read: at the end of the file, or on an error.
  bool readLine(std::string_view& line, int64_t& offset) {
    offset = base_ + static_cast<int64_t>(pos_);
    ranIntoEnd_ = false;
    if (pos_ == end_ && !refill()) {
      ranIntoEnd_ = true;
      return false;
    }
    size_t room = std::min(end_ - pos_, kLineLimit);
    const char* start = block_.data() + pos_;
    const char* eol = static_cast<const char*>(std::memchr(start, lineEnd_, room));
    if (eol || room == kLineLimit) {
      size_t take = eol ? static_cast<size_t>(eol - start) + 1 : room;
      pos_ += take;
      line = std::string_view(start, take);
      return true;
    }
    // The block ends inside the line.
    carry_.assign(start, room);
    pos_ += room;
    while (carry_.size() < kLineLimit) {
      if (pos_ == end_ && !refill()) {
        ranIntoEnd_ = true;
        break;
      }
      room = std::min(end_ - pos_, kLineLimit - carry_.size());
      start = block_.data() + pos_;
      eol = static_cast<const char*>(std::memchr(start, lineEnd_, room));
      size_t take = eol ? static_cast<size_t>(eol - start) + 1 : room;
      carry_.append(start, take);
      pos_ += take;
      if (eol) break;
    }
    line = carry_;
    return true;
  }

  bool failed() const { return std::ferror(f_) != 0; }
  // The last line read ended where the file did, without a line end.
  bool ranIntoEnd() const { return ranIntoEnd_; }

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
  int64_t base_;
  char lineEnd_ = '\n';
  bool ranIntoEnd_ = false;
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

Result scanLines(RunFiles& files, FILE* input, Progress& progress, Cancellation& cancel, int32_t lineLimit) {
  std::string_view line;
  LineEntry entry;
  Result result;

  // A UTF-8 file's byte-order mark is no text: line 1 starts after it.
  int64_t textStart = 0;
  files.charset = detectCharset(input, textStart);
  if (files.charset == Charset::kUtf8)
    for (ItemList<std::string>* table : {&files.separators, &files.suffixes, &files.salutations})
      dropByteOrderMark(*table);
  ::fseeko(input, textStart, SEEK_SET);
  std::clearerr(input);
  // The file is read once from start to end.
  ::posix_fadvise(::fileno(input), textStart, 0, POSIX_FADV_SEQUENTIAL);
  BlockReader reader(input, textStart);
  const bool utf8 = files.charset == Charset::kUtf8;
  files.lineEnd = reader.lineEnd();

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
    if (files.lineCount >= lineLimit) {
      result = {Outcome::kInputUnusable, "File contains more than " + std::to_string(lineLimit) + " lines"};
      break;
    }
    // Where the line ends, for the reads that come later to check.
    entry.extent = static_cast<uint16_t>(line.size());
    entry.endByte = static_cast<uint8_t>(line.back());
    entry.endsFile = reader.ranIntoEnd();
    entry.skip = 0;
    if (++files.lineCount % 10 == 0) progress.advance(files.lineCount, 0);
    line = lineText(line);
    if (line.size() >= kLineLimit) {
      result = {Outcome::kInputUnusable,
                "File contains lines longer than 4096 bytes (line " + std::to_string(files.lineCount) + ")"};
      break;
    }
    entry.length = static_cast<uint16_t>(line.size());
    const auto chars = static_cast<uint16_t>(utf8 ? charCount(line, files.charset) : line.size());
    if (chars > files.longestLineLength) files.longestLineLength = chars;
    if (entry.length == 0) entry.skip = 1;
    // The run ends with this outcome whatever came before.
    if (LineIndexAppend(files, entry) != Outcome::kDone) return {Outcome::kLineIndexFailed, result.reason};
  }

  if (files.lineCount >= lineLimit && !result.ok()) {
    // The spill file of so many lines is huge and of no more use.
    LineIndexClose(files);
    files.longestLineLength = 0;
    files.lineCount = 0;
    return result;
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
