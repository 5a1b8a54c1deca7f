// LineIndex: random access to any input line by number, with at most 200
// entries in memory and the rest in a private spill file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/file_io.h"
#include "engine/core/outcome.h"

namespace ac {

struct LineEntry {
  int64_t offset = 0;  // 64-bit so input files of 2 GiB and more work
  uint16_t length = 0;
  // 0: the line takes part; 1: it is passed over; kJoinedLine: it is passed
  // over on its own, being part of the record of the line before it;
  // kRefusedLine: passed over, the delimited pass could not split it.
  // kLongLine: its text reaches the line limit, `length` keeps the first
  // kLineLimit - 1 bytes.
  uint16_t skip = 0;
  // Where the scan found the line to end: the bytes it takes with its line
  // end, the last of them, and whether the file ended right after it. A
  // read checks them, so a file changed since the scan is noticed (0: not
  // known, only `length` is read). A long line's extent is its whole line
  // (less than 512 GiB).
  uint64_t extent = 0;
  uint8_t endByte = 0;
  bool endsFile = false;
  std::shared_ptr<std::string> text;  // memory-only slot, see ReadLineText
};

// The input file as the scan found it, and the index of its lines. It reads
// the input stream and its spill file through `io`.
struct LineIndex {
  LineIndex() = default;
  LineIndex(const LineIndex&) = delete;
  LineIndex& operator=(const LineIndex&) = delete;
  // A run that unwinds without LineIndexClose still leaves no spill file
  // behind; the input stream is closed too.
  ~LineIndex();

  FILE* input = nullptr;  // binary read, opened by the run
  FileIo* io = &systemFileIo();

  // Found by the scan.
  int32_t lineCount = 0;
  // In characters: what screens scroll by and columns count.
  uint16_t longestLineLength = 0;
  // What ends the input file's lines: LF (CR LF alike), or CR for a file
  // with CR line ends only.
  char lineEnd = '\n';
  // Lines are read and shown in it.
  Charset charset = Charset::kPc;

  // Set by LineIndexOpen, cleared by LineIndexClose.
  bool opened = false;
  std::vector<LineEntry> window;
  int32_t first = 1;
  int32_t last = 0;
  int32_t count = 0;  // entries appended by the scan
  int spillFd = -1;
  std::string spillPath;
  // The scan's records not yet in the spill file, from line pendingFirst on:
  // they go there in large blocks.
  std::vector<uint8_t> pending;
  int32_t pendingFirst = 1;
  // Sticky: a read found the input file changed; the spill file failed.
  bool inputChanged = false;
  bool spillFailed = false;
  int spillError = 0;  // errno of the spill file's failed write, when known
};

}  // namespace ac

namespace ac {

inline constexpr int kLineWindowSize = 200;
// The skip mark of a line that continues the record of the line before it,
// as the delimited pass found it (see RecordJoin).
inline constexpr uint16_t kJoinedLine = 2;
// The skip mark of a line the delimited pass refused (logged there): the
// screens count and show these apart from blank and comment lines.
inline constexpr uint16_t kRefusedLine = 3;
// The skip mark of a line whose text, without its line end and trailing
// blanks, has kLineLimit bytes or more: logged, never converted, never part
// of a record across lines.
inline constexpr uint16_t kLongLine = 4;

// A record across lines is its lines as the file holds them, each line end
// between two of them one blank: the next line appended to `record`.
inline void appendJoinedLine(std::string& record, std::string_view asWritten) {
  record.push_back(' ');
  record.append(asWritten);
}

// The spill file's record: offset (48 bits), length (2 bytes), skip (2),
// extent (39 bits), end byte (1), whether it ends the file (1 bit).
inline constexpr int kSpillRecordSize = 16;

// The spill file created in `workPath`: kDone, or kLineIndexFailed when
// memory or the spill file failed.
Outcome LineIndexOpen(LineIndex& ix, const std::string& workPath);
// A new temporary file of the run's own in the work directory, named as the
// spill file is (@TF00001.@PG, the first name free): its descriptor, read and
// write, and its path; -1 when none could be created.
int createWorkFile(FileIo& io, const std::string& workPath, std::string& path);
// The spill file's form of lines the scan found: made on any thread, then
// appended to the index in line order.
class LineRecords {
 public:
  void add(const LineEntry& e);
  size_t count() const { return bytes_.size() / kSpillRecordSize; }
  void clear() { bytes_.clear(); }

 private:
  friend Outcome LineIndexAppend(LineIndex& ix, const LineRecords& records, size_t first, size_t n);
  std::vector<uint8_t> bytes_;
};

// Records `first` .. `first` + `n` - 1 are the index's next lines.
Outcome LineIndexAppend(LineIndex& ix, const LineRecords& records, size_t first, size_t n);
Outcome LineIndexFinish(LineIndex& ix);
// The entry of line n, or null outside 1..lineCount. Valid until the next get
// of a line outside the window.
LineEntry* LineIndexGet(LineIndex& ix, int32_t n);
// The entries of lines that a long step takes in order, read ahead many at a
// time rather than a window at a time; the window is left where it is, and
// its entries are taken from it.
class LineEntryCursor {
 public:
  explicit LineEntryCursor(LineIndex& ix) : ix_(ix) {}
  // Line n's entry, or null as LineIndexGet gives it (the spill file failed:
  // LineIndexFault says so). Valid until the next get.
  const LineEntry* get(int32_t n) {
    // Most gets find the entry read ahead: that test stays in the caller's loop.
    if (n >= first_ && n - first_ < static_cast<int32_t>(entries_.size()))
      return &entries_[static_cast<size_t>(n - first_)];
    return load(n);
  }

 private:
  const LineEntry* load(int32_t n);

  static constexpr int32_t kAhead = 1024;
  LineIndex& ix_;
  std::vector<LineEntry> entries_;
  std::vector<uint8_t> bytes_;
  int32_t first_ = 1;
};

// Line n's entry written to the spill file: kLineIndexFailed when it could
// not be (LineIndexFault says so from then on).
Result LineIndexStore(LineIndex& ix, int32_t n);
// Marks line n skip (or `mark`), in the window and the spill file alike,
// without moving the window; fails as LineIndexStore.
Result LineIndexMarkSkip(LineIndex& ix, int32_t n, uint16_t mark = 1);
// Every line's skip mark as the scan left it (empty and long lines marked, no other),
// for a delimited pass from scratch; fails as LineIndexStore.
Result LineIndexClearMarks(LineIndex& ix);
void LineIndexReleaseTexts(LineIndex& ix);
void LineIndexClose(LineIndex& ix);
// The line's text as the scan kept it. With a buffer the text goes there,
// otherwise into the entry's own text slot.
// When the input file no longer holds the line as the scan found it (cut
// short, moved, a read error), the text is `length` blanks and LineIndexFault
// says so from then on.
const std::string& ReadLineText(LineIndex& ix, LineEntry& e, std::string* buffer = nullptr);
// The line's bytes as the file holds them, without the line end (trailing
// blanks kept), into `out`; `length` blanks as ReadLineText when the file no
// longer holds the line.
void ReadLineAsWritten(LineIndex& ix, LineEntry& e, std::string& out);
// The text of the record that begins at line n, as the splitter takes it:
// the line's text, or, when the lines after it are marked kJoinedLine, all
// of them joined (appendJoinedLine) without trailing blanks. Empty outside
// 1..lineCount; reads as ReadLineText.
void ReadRecordText(LineIndex& ix, int32_t n, std::string& out);
// kDone while every read and write of the index went well; else
// kInputChanged ("Input file has changed", with the log line "Input file
// changed at line `line`" written to `log`) or kLineIndexFailed with the
// reason. A caller asks after reading line `line`.
Result LineIndexFault(LineIndex& ix, FILE* log, int32_t line);
// Line n read in one call, for screens that show lines: its text (in the
// entry's own slot, valid as the entry), or null outside 1..lineCount; and
// LineIndexFault's answer after the read.
struct LineRead {
  const std::string* text = nullptr;
  Result fault;
};
LineRead LineIndexRead(LineIndex& ix, FILE* log, int32_t n);

}  // namespace ac
