/*
 * Passes FileIo's methods on to the C library and the system, and builds on them the helpers that
 * finish a transfer the system may split. preadFully, pwriteFully and writeFully each give
 * moveFully a step that makes one call for the bytes still missing; moveFully keeps the count and
 * decides whether to go on. The helpers reach the system only through the FileIo they are given,
 * so an overriding object sees each of their calls.
 */
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace ac {

size_t FileIo::read(FILE* f, void* p, size_t n) { return std::fread(p, 1, n, f); }
size_t FileIo::write(FILE* f, const void* p, size_t n) { return std::fwrite(p, 1, n, f); }
bool FileIo::seek(FILE* f, int64_t offset) { return ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0; }
bool FileIo::flush(FILE* f) { return std::fflush(f) == 0; }
bool FileIo::close(FILE* f) { return std::fclose(f) == 0; }
bool FileIo::readLine(FILE* f, char* buf, int n, bool& failed) {
  if (std::fgets(buf, n, f)) return true;
  // fgets returns null both at the end of the file and on an error, and ferror tells them apart.
  // `failed` is set only here: after a line was read it keeps the caller's value.
  failed = std::ferror(f) != 0;
  return false;
}
FILE* FileIo::fdopen(int fd, const char* mode) { return ::fdopen(fd, mode); }

ssize_t FileIo::pread(int fd, void* p, size_t n, off_t at) { return ::pread(fd, p, n, at); }
ssize_t FileIo::pwrite(int fd, const void* p, size_t n, off_t at) { return ::pwrite(fd, p, n, at); }
ssize_t FileIo::write(int fd, const void* p, size_t n) { return ::write(fd, p, n); }
ssize_t FileIo::copyFileRange(int in, off_t* inAt, int out, size_t n) {
  // The null output offset makes the kernel write at `out`'s own position and move it on. This is
  // a single call, so it may copy fewer than n bytes.
  return ::copy_file_range(in, inAt, out, nullptr, n, 0);
}
int FileIo::fsync(int fd) { return ::fsync(fd); }
int FileIo::close(int fd) { return ::close(fd); }
int FileIo::rename(const char* from, const char* to) { return std::rename(from, to); }
int FileIo::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileIo::fcntl(int fd, int cmd, int arg) { return ::fcntl(fd, cmd, arg); }
int FileIo::stat(const char* path, struct stat* sb) { return ::stat(path, sb); }
int FileIo::lstat(const char* path, struct stat* sb) { return ::lstat(path, sb); }
int FileIo::fstat(int fd, struct stat* sb) { return ::fstat(fd, sb); }
int FileIo::access(const char* path, int how) { return ::access(path, how); }
ssize_t FileIo::readlink(const char* path, char* buf, size_t n) { return ::readlink(path, buf, n); }
int FileIo::unlink(const char* path) { return ::unlink(path); }
int FileIo::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileIo::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int FileIo::flock(int fd, int how) { return ::flock(fd, how); }
int FileIo::mkostemp(char* pattern, int flags) { return ::mkostemp(pattern, flags); }

FileIo& systemFileIo() {
  // Built on the first call and shared by all callers; FileIo has no data members, so they share
  // no state through it.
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
    // Nothing was moved, so `done` stays and the same step is made again. errno has a meaning only
    // after a negative result, hence the order of the tests.
    if (r < 0 && errno == EINTR) continue;
    // Zero has to end the loop too, or a read at the end of the file would repeat forever. It
    // leaves `failed` false.
    if (r <= 0) {
      failed = r < 0;
      break;
    }
    // A short transfer is no failure: with n = 10 and a first result of 4, the next step starts at
    // byte 4 and asks for 6.
    done += static_cast<size_t>(r);
  }
  return done;
}

}  // namespace

size_t preadFully(FileIo& io, int fd, void* p, size_t n, off_t at, bool& failed) {
  auto* out = static_cast<char*>(p);
  return moveFully(n, failed, [&](size_t done) {
    // Buffer and file position advance by the same `done`; the descriptor's own position is
    // neither used nor moved.
    return io.pread(fd, out + done, n - done, at + static_cast<off_t>(done));
  });
}

bool pwriteFully(FileIo& io, int fd, const void* p, size_t n, off_t at) {
  const auto* in = static_cast<const char*>(p);
  // Not looked at: a failed write and one that wrote nothing both leave the count below n, which
  // is the test made here.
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

bool writeLogText(FileIo& io, FILE* log, std::string_view text) {
  // Empty text succeeds without a call. True means the stream took the bytes; as it buffers, a
  // disk error may only show at a later flush or close.
  return !log || text.empty() || io.write(log, text.data(), text.size()) == text.size();
}

}  // namespace ac
