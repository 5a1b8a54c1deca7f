#include "engine/convert/record_writer.h"

#include <unistd.h>

#include <cerrno>

namespace ac {

namespace {

// All of `n` bytes to the stream's descriptor; `written` says how many went.
bool writeAll(FileIo& io, FILE* out, const char* p, size_t n, size_t& written) {
  written = 0;
  const int fd = ::fileno(out);
  if (fd < 0) {
    // A stream of our own callers' (a preview, memory): through stdio.
    written = io.write(out, p, n);
    return written == n && io.flush(out);
  }
  written = writeFully(io, fd, p, n);
  return written == n;
}

}  // namespace

RecordWriter::RecordWriter(FileIo& io, FILE* output, FILE* log) : io_(io), output_(output), log_(log) {
  // What the stream holds goes first: the records go to its descriptor. A
  // failure is the first record's write's, as a short write would be.
  errno = 0;
  if (!io_.flush(output_)) heldError_ = errno != 0 ? errno : EIO;
  // A stream without one (a preview) gets each batch at once.
  if (::fileno(output_) < 0) block_ = 0;
}

void RecordWriter::take(std::string_view records, std::string_view logText,
                        const std::vector<OutputMark>& marks) {
  if (failed_) return;
  const size_t recordsBase = records_.size();
  const size_t logBase = logText_.size();
  records_.append(records);
  logText_.append(logText);
  for (const OutputMark& m : marks)
    marks_.push_back({m.line, recordsBase + m.recordsEnd, logBase + m.logEnd});
  if (records_.size() >= block_ || logText_.size() >= block_) flush();
}

bool RecordWriter::flush() {
  if (failed_) return false;
  size_t written = 0;
  errno = 0;
  if (heldError_ == 0 && writeAll(io_, output_, records_.data(), records_.size(), written)) {
    writeLog(logText_.size());
    records_.clear();
    logText_.clear();
    marks_.clear();
    return true;
  }
  failedError_ = heldError_ != 0 ? heldError_ : errno;
  // As if written record by record: the write stopped in one record; the log
  // has the text of every line up to that one, none after.
  size_t recordStart = 0;
  for (const OutputMark& m : marks_) {
    if (m.recordsEnd > recordStart && m.recordsEnd > written) {
      failedLine_ = m.line;
      writeLog(m.logEnd);
      break;
    }
    recordStart = m.recordsEnd;
  }
  if (failedLine_ == 0) {
    // Every byte was taken but the stream could not pass them on: the last record's.
    for (const OutputMark& m : marks_) failedLine_ = m.line;
    writeLog(logText_.size());
  }
  failed_ = true;
  return false;
}

void RecordWriter::writeLog(size_t n) {
  if (!log_ || n == 0) return;
  if (!spilled_ && held_.size() + n <= holdLimit_) {
    // Room for all of it at once: growing by doubling would pass the limit.
    if (held_.capacity() < holdLimit_) held_.reserve(holdLimit_);
    held_.append(logText_.data(), n);
    return;
  }
  errno = 0;
  if (!spilled_) {
    spilled_ = true;
    const bool heldWritten = held_.empty() || io_.write(log_, held_.data(), held_.size()) == held_.size();
    std::string().swap(held_);
    if (!heldWritten) {
      if (!logFailed_) logError_ = errno != 0 ? errno : EIO;
      logFailed_ = true;
      return;
    }
  }
  if (io_.write(log_, logText_.data(), n) == n) return;
  if (!logFailed_) logError_ = errno != 0 ? errno : EIO;
  logFailed_ = true;
}

}  // namespace ac
