/*
 * Opens a zip archive over an already open file descriptor and inflates its parts in pieces, with
 * limits on how far one may grow. open() hands libzip a Source whose callback does the reading.
 * openStream() finds a part and checks its declared size, Stream::next() counts the bytes that
 * come out, and read() and readSmall() are built on that. The archive borrows the FileIo and the
 * descriptor, so both must stay valid while parts are read.
 */
#include "engine/lines/readers/zip_archive.h"

#include <zip.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

// libzip reads the archive through this source: pread at the source's own
// position, so the run's stream of the file is never moved.
struct ZipArchive::Source {
  FileIo* io = nullptr;
  int fd = -1;
  uint64_t size = 0;
  uint64_t at = 0;
  // Set on a failed pread, so that open() can tell a file that could not be read from one libzip
  // does not accept.
  bool readFailed = false;
  zip_error_t error{};
};

namespace {

zip_int64_t sourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* s = static_cast<ZipArchive::Source*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      s->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      if (s->at >= s->size) return 0;
      // Reads stop at the size taken in open(), so bytes appended to the file later are not seen.
      // At position 100 of 120, a request for 64 bytes is cut to 20.
      const uint64_t want = std::min<uint64_t>(len, s->size - s->at);
      bool failed = false;
      const size_t got = preadFully(*s->io, s->fd, data, want, static_cast<off_t>(s->at), failed);
      if (failed) {
        s->readFailed = true;
        zip_error_set(&s->error, ZIP_ER_READ, EIO);
        return -1;
      }
      s->at += got;
      return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
      if (!st) return -1;
      zip_stat_init(st);
      st->size = s->size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(s->at, s->size, data, len, &s->error);
      if (to < 0) return -1;
      s->at = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(s->at);
    case ZIP_SOURCE_SUPPORTS:
      // Tells libzip what the source can do. The list must match the cases above and end in -1;
      // with no write commands in it the source is read-only.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                            ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

std::string zipErrorText(zip_error_t* e) {
  std::string text = zip_error_strerror(e);
  // libzip's words start with a capital; the reason runs on after a colon.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::string unreadable(std::string_view why) {
  std::string r = "the workbook cannot be read: ";
  r += why;
  return r;
}

std::unique_ptr<ZipArchive> ZipArchive::open(FileIo& io, int fd, std::string& error, bool* readFailed) {
  if (readFailed) *readFailed = false;
  struct stat sb {};
  if (io.fstat(fd, &sb) != 0) {
    if (readFailed) *readFailed = true;
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<ZipArchive> a(new ZipArchive);
  a->source_ = std::make_unique<Source>();
  a->source_->io = &io;
  a->source_->fd = fd;
  a->source_->size = static_cast<uint64_t>(sb.st_size);
  zip_error_init(&a->source_->error);
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* src = zip_source_function_create(sourceCallback, a->source_.get(), &e);
  if (!src) {
    error = zipErrorText(&e);
    zip_error_fini(&e);
    return nullptr;
  }
  a->zip_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e);
  if (!a->zip_) {
    if (readFailed) *readFailed = a->source_->readFailed;
    // On failure the source is still ours to free, and that must happen before `a` goes, since
    // freeing calls back into its Source. On success the archive owns it.
    zip_source_free(src);
    error = zipErrorText(&e);
    zip_error_fini(&e);
    return nullptr;
  }
  zip_error_fini(&e);
  return a;
}

ZipArchive::~ZipArchive() {
  // zip_discard closes the source through the callback, so it must run while source_ is still
  // alive.
  if (zip_) zip_discard(zip_);
  if (source_) zip_error_fini(&source_->error);
}

std::optional<uint64_t> ZipArchive::find(const std::string& name) const {
  const zip_int64_t i = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_GUESS);
  if (i < 0) return std::nullopt;
  return static_cast<uint64_t>(i);
}

namespace {

Result tooLarge(const std::string& part, uint64_t size, uint64_t ratioLimit) {
  if (size > kMaxPartBytes) return {Outcome::kInputUnusable, unreadable(part + " inflates past 4 GiB")};
  if (size > ratioLimit)
    return {Outcome::kInputUnusable, unreadable(part + " inflates past 1,000 times its stored size")};
  return {};
}

}  // namespace

Result ZipArchive::openStream(const std::string& name, const char* kind, std::unique_ptr<Stream>& out) const {
  const std::string part = std::string(kind) + " " + name;
  const std::optional<uint64_t> index = find(name);
  if (!index) return {Outcome::kInputUnusable, unreadable(part + " is missing")};
  zip_stat_t st;
  if (zip_stat_index(zip_, *index, 0, &st) != 0)
    return {Outcome::kInputUnusable, unreadable(part + " cannot be read: " + zipErrorText(zip_get_error(zip_)))};
  // A stored part of a few bytes may still hold a short text whole.
  const uint64_t ratioLimit =
      (st.valid & ZIP_STAT_COMP_SIZE) ? std::max<uint64_t>(st.comp_size, 64) * kMaxInflateRatio : kMaxPartBytes;
  // Stored sizes below 64 count as 64, so at 1,000 times 10 stored bytes may inflate to 64,000.
  // Checking the declared size here refuses an oversized part before any of it is inflated.
  if (st.valid & ZIP_STAT_SIZE) {
    Result r = tooLarge(part, st.size, ratioLimit);
    if (!r.ok()) return r;
  }
  zip_file_t* f = zip_fopen_index(zip_, *index, 0);
  if (!f)
    return {Outcome::kInputUnusable, unreadable(part + " cannot be read: " + zipErrorText(zip_get_error(zip_)))};
  out.reset(new Stream);
  out->file_ = f;
  out->part_ = part;
  out->ratioLimit_ = ratioLimit;
  return {};
}

ZipArchive::Stream::~Stream() {
  if (file_) zip_fclose(file_);
}

Result ZipArchive::Stream::next(char* buf, size_t cap, size_t& got) {
  // An ok result with `got` at 0 is the end of the part. When the count passes a limit `got` stays
  // 0 too, so the bytes just inflated are not handed on.
  got = 0;
  const zip_int64_t n = zip_fread(file_, buf, cap);
  if (n < 0)
    return {Outcome::kInputUnusable, unreadable(part_ + " cannot be read: " + zipErrorText(zip_file_get_error(file_)))};
  total_ += static_cast<uint64_t>(n);
  // The sizes in the archive's directory may lie: count what inflates.
  Result r = tooLarge(part_, total_, ratioLimit_);
  if (!r.ok()) return r;
  got = static_cast<size_t>(n);
  return {};
}

Result ZipArchive::read(const std::string& name, const char* kind, const ChunkSink& sink,
                        bool* stopped) const {
  if (stopped) *stopped = false;
  std::unique_ptr<Stream> stream;
  Result r = openStream(name, kind, stream);
  if (!r.ok()) return r;
  std::vector<char> buf(64 * 1024);
  for (;;) {
    size_t got = 0;
    r = stream->next(buf.data(), buf.size(), got);
    if (!r.ok() || got == 0) break;
    // A sink that returns false ends the read without an error: the result is ok, and only
    // `stopped` tells it from a part read to its end.
    if (!sink(std::string_view(buf.data(), got))) {
      if (stopped) *stopped = true;
      break;
    }
  }
  return r;
}

std::optional<std::string> ZipArchive::readSmall(const std::string& name, size_t limit) const {
  std::string text;
  const Result r = read(name, "the part", [&](std::string_view chunk) {
    // A longer part is cut to `limit`, not refused: with a limit of 100 and two chunks of 70, the
    // second adds 30 and then stops the read. Stopping there also keeps the subtraction from going
    // below zero.
    text.append(chunk.substr(0, limit - text.size()));
    return text.size() < limit;
  });
  if (!r.ok()) return std::nullopt;
  return text;
}

}  // namespace ac
