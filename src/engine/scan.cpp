#include "engine/scan.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "state/program_state.h"
#include "engine/line_index.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr size_t kLineLimit = 4096;
constexpr char kCtrlZ = 26;
constexpr char kCountText[] = "Scanning file, counting lines: ";
constexpr int kCountTextLen = sizeof kCountText - 1;
constexpr int kBoxHeight = 5;
constexpr int kBoxWidth = kCountTextLen + 14;

// Reads the stream in blocks and hands out lines as fgets would (at most
// kLineLimit characters, up to and including the first LF), keeping track of
// each line's byte position without asking the stream.
class BlockReader {
 public:
  explicit BlockReader(FILE* f) : f_(f), block_(64 * 1024) {}

  // False when nothing was read: at the end of the file, or on an error.
  bool readLine(std::string& line, int64_t& offset) {
    line.clear();
    offset = base_ + static_cast<int64_t>(pos_);
    while (line.size() < kLineLimit) {
      if (pos_ == end_ && !refill()) break;
      size_t room = std::min(end_ - pos_, kLineLimit - line.size());
      const char* start = block_.data() + pos_;
      const char* lf = static_cast<const char*>(std::memchr(start, '\n', room));
      size_t take = lf ? static_cast<size_t>(lf - start) + 1 : room;
      line.append(start, take);
      pos_ += take;
      if (lf) break;
    }
    return !line.empty();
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
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t base_ = 0;
};

}  // namespace

int ScanInputFile(ProgramState& st, FILE* input) {
  Screen& scr = st.screen;
  Console& con = scr.console();

  scr.saveRegion(-1, 0, 0, 0);
  scr.paintRect(8, 0, 0, 0, scr.rows(), scr.columns());
  int boxTop = (scr.rows() - kBoxHeight) / 2;
  int boxLeft = (scr.columns() - kBoxWidth) / 2;
  scr.openBox(15, 2, boxTop, boxLeft, kBoxHeight, kBoxWidth);
  int countRow = boxTop + 2;
  int countCol = boxLeft + kCountTextLen + 4;
  scr.putChars(countRow, boxLeft + 2, kCountText);
  scr.putChars(countRow, countCol, "1");

  std::string line;
  line.reserve(kLineLimit + 1);
  LineEntry entry;
  int status = 0;

  ::fseeko(input, 0, SEEK_SET);
  std::clearerr(input);
  BlockReader reader(input);
  scr.flushKeys();

  while (status == 0) {
    if (con.keyWaiting() && scr.readKey() == key::kEsc) {
      status = 16;
      break;
    }
    if (!reader.readLine(line, entry.offset)) {
      if (reader.failed()) {
        scr.showStatus("I/O error reading input file");
        status = 8;
      }
      break;
    }
    if (line[0] == kCtrlZ) break;
    entry.skip = 0;
    if (++st.files.lineCount % 10 == 0) {
      scr.putChars(countRow, countCol, std::to_string(st.files.lineCount));
      scr.progressStep();
    }
    stripLineEnd(line);
    trimRight(line);
    if (line.size() >= kLineLimit) {
      scr.showStatus("File contains lines longer than 4096 bytes");
      status = 8;
      break;
    }
    entry.length = static_cast<uint16_t>(line.size());
    if (entry.length > st.files.longestLineLength) st.files.longestLineLength = entry.length;
    if (entry.length == 0) entry.skip = 1;
    if (int rc = LineIndexAppend(st, entry)) {
      // The run ends with this code; only the screen is put back first.
      scr.restoreRegion();
      scr.restoreRegion();
      return rc;
    }
  }

  if (int rc = LineIndexFinish(st)) {
    scr.restoreRegion();
    scr.restoreRegion();
    return rc;
  }
  scr.restoreRegion();

  if (status == 0) {
    scr.clearStatus();
    if (st.files.lineCount == 0) {
      scr.showStatus("Input File is Empty");
      status = 8;
    }
  }
  if (status != 0) {
    st.files.longestLineLength = 0;
    st.files.lineCount = 0;
    scr.beep(status == 16 ? kToneMenu : kToneError);
  }
  scr.restoreRegion();
  return status;
}

}  // namespace ac
