/*
 * Passes each FileIo method straight to the C library or system call, and builds on them the
 * helpers that finish a transfer the system does in pieces. The helpers reach the system only
 * through the FileIo they are given, so a derived class can make any single step fail or fall
 * short. All three share moveFully, which owns the retry rule and the count of bytes done.
 */
#include "engine/core/file_io.h"

#include <cerrno>

#include <unistd.h>

namespace ac {

size_t FileIo::read(FILE* f, void* p, size_t n) { return std::fread(p, 1, n, f); }
size_t FileIo::write(FILE* f, const void* p, size_t n) { return std::fwrite(p, 1, n, f); }
bool FileIo::seek(FILE* f, int64_t offset) { return ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0; }
bool FileIo::flush(FILE* f) { return std::fflush(f) == 0; }
bool FileIo::close(FILE* f) { return std::fclose(f) == 0; }

ssize_t FileIo::pread(int fd, void* p, size_t n, off_t at) { return ::pread(fd, p, n, at); }
ssize_t FileIo::pwrite(int fd, const void* p, size_t n, off_t at) { return ::pwrite(fd, p, n, at); }
ssize_t FileIo::write(int fd, const void* p, size_t n) { return ::write(fd, p, n); }
int FileIo::fsync(int fd) { return ::fsync(fd); }
int FileIo::close(int fd) { return ::close(fd); }
int FileIo::rename(const char* from, const char* to) { return std::rename(from, to); }

FileIo& systemFileIo() {
  // Built on the first call and shared by all callers; the object holds no data of its own.
  static FileIo io;
  return io;
}

namespace {

// The one retrying loop: `step(done)` moves the bytes from `done` on and
// returns what the call returned; an interrupted call is made again.
template <class Step>
size_t moveFully(size_t n, bool& failed, Step&& step) {
  size_t done = 0;
  failed = false;
  while (done < n) {
    const ssize_t r = step(done);
    // errno means something only after a negative return, hence the order of the test. done is
    // unchanged, so the same bytes are asked for again.
    if (r < 0 && errno == EINTR) continue;
    // Zero also ends the loop, or a read at the end of the file would spin forever; only a
    // negative result sets failed.
    if (r <= 0) {
      failed = r < 0;
      break;
    }
    done += static_cast<size_t>(r);
  }
  return done;
}

}  // namespace

size_t preadFully(FileIo& io, int fd, void* p, size_t n, off_t at, bool& failed) {
  auto* out = static_cast<char*>(p);
  return moveFully(n, failed, [&](size_t done) {
    // Buffer and file offset advance together: after 300 of 1000 bytes, the next call asks for 700
    // at `at` + 300.
    return io.pread(fd, out + done, n - done, at + static_cast<off_t>(done));
  });
}

bool pwriteFully(FileIo& io, int fd, const void* p, size_t n, off_t at) {
  const auto* in = static_cast<const char*>(p);
  bool failed = false;
  return moveFully(n, failed, [&](size_t done) {
           return io.pwrite(fd, in + done, n - done, at + static_cast<off_t>(done));
         }) == n;
}

size_t writeFully(FileIo& io, int fd, const void* p, size_t n) {
  const auto* in = static_cast<const char*>(p);
  bool failed = false;
  return moveFully(n, failed, [&](size_t done) { return io.write(fd, in + done, n - done); });
}

}  // namespace ac
