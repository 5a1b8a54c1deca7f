// The engine's file access with one call made to fail: every call is
// counted, and the one numbered `failAt` fails as a bad sector, a file-size
// limit or a reader gone would (nothing moved, errno `error`). Tests sweep
// `failAt` over every call of a small run.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/file_io.h"

namespace ac::testing {

class FailingIo final : public FileIo {
 public:
  // 0: no call fails.
  long failAt = 0;
  long calls = 0;
  int error = EIO;
  // What the failed call was on: a stream or a descriptor (else null, -1).
  FILE* failedStream = nullptr;
  int failedFd = -1;
  // When set, only the calls of this name ("pwrite", "rename", ...) count.
  std::string only;
  // Called before every counted call (a signal arriving in the middle, say).
  std::function<void(long call)> onCall;

  size_t read(FILE* f, void* p, size_t n) override { return fails("read", f) ? 0 : FileIo::read(f, p, n); }
  size_t write(FILE* f, const void* p, size_t n) override {
    return fails("write", f) ? 0 : FileIo::write(f, p, n);
  }
  bool seek(FILE* f, int64_t offset) override { return !fails("seek", f) && FileIo::seek(f, offset); }
  bool flush(FILE* f) override { return !fails("flush", f) && FileIo::flush(f); }
  // A stream or descriptor that fails to close is closed all the same.
  bool close(FILE* f) override {
    const bool failed = fails("close", f);
    return FileIo::close(f) && !failed;
  }
  bool readLine(FILE* f, char* buf, int n, bool& failed) override {
    if (!fails("readLine", f)) return FileIo::readLine(f, buf, n, failed);
    failed = true;
    return false;
  }
  // A stream that cannot be made leaves the descriptor open, as fdopen does.
  FILE* fdopen(int fd, const char* mode) override {
    return fails("fdopen", fd) ? nullptr : FileIo::fdopen(fd, mode);
  }
  ssize_t pread(int fd, void* p, size_t n, off_t at) override {
    return fails("pread", fd) ? -1 : FileIo::pread(fd, p, n, at);
  }
  ssize_t pwrite(int fd, const void* p, size_t n, off_t at) override {
    return fails("pwrite", fd) ? -1 : FileIo::pwrite(fd, p, n, at);
  }
  ssize_t write(int fd, const void* p, size_t n) override {
    return fails("write", fd) ? -1 : FileIo::write(fd, p, n);
  }
  ssize_t copyFileRange(int in, off_t* inAt, int out, size_t n) override {
    return fails("copyFileRange", out) ? -1 : FileIo::copyFileRange(in, inAt, out, n);
  }
  int fsync(int fd) override { return fails("fsync", fd) ? -1 : FileIo::fsync(fd); }
  int close(int fd) override {
    const bool failed = fails("close", fd);
    const int rc = FileIo::close(fd);
    return failed ? -1 : rc;
  }
  int rename(const char* from, const char* to) override {
    return fails("rename", -1) ? -1 : FileIo::rename(from, to);
  }

  int open(const char* path, int flags, mode_t mode = 0) override {
    return fails("open", -1) ? -1 : FileIo::open(path, flags, mode);
  }
  int fcntl(int fd, int cmd, int arg = 0) override {
    return fails("fcntl", fd) ? -1 : FileIo::fcntl(fd, cmd, arg);
  }
  int stat(const char* path, struct stat* sb) override {
    return fails("stat", -1) ? -1 : FileIo::stat(path, sb);
  }
  int lstat(const char* path, struct stat* sb) override {
    return fails("lstat", -1) ? -1 : FileIo::lstat(path, sb);
  }
  int fstat(int fd, struct stat* sb) override { return fails("fstat", fd) ? -1 : FileIo::fstat(fd, sb); }
  int access(const char* path, int how) override {
    return fails("access", -1) ? -1 : FileIo::access(path, how);
  }
  ssize_t readlink(const char* path, char* buf, size_t n) override {
    return fails("readlink", -1) ? -1 : FileIo::readlink(path, buf, n);
  }
  int unlink(const char* path) override { return fails("unlink", -1) ? -1 : FileIo::unlink(path); }
  int fchmod(int fd, mode_t mode) override { return fails("fchmod", fd) ? -1 : FileIo::fchmod(fd, mode); }
  int ftruncate(int fd, off_t length) override {
    return fails("ftruncate", fd) ? -1 : FileIo::ftruncate(fd, length);
  }
  int flock(int fd, int how) override { return fails("flock", fd) ? -1 : FileIo::flock(fd, how); }
  int mkostemp(char* pattern, int flags) override {
    return fails("mkostemp", -1) ? -1 : FileIo::mkostemp(pattern, flags);
  }

  // The name of the call that failed ("" while none has).
  std::string failedOp;

  bool failed() const { return failAt != 0 && calls >= failAt; }

 private:
  bool fails(const char* op, FILE* f) { return next(op, f, -1); }
  bool fails(const char* op, int fd) { return next(op, nullptr, fd); }
  bool next(const char* op, FILE* f, int fd) {
    if (!only.empty() && only != op) return false;
    ++calls;
    if (onCall) onCall(calls);
    if (calls != failAt) return false;
    failedStream = f;
    failedFd = fd;
    failedOp = op;
    errno = error;
    return true;
  }
};

// Gives `files` the system's io back as the scope ends: declared after the
// FailingIo it was given, it runs first, so closing the files later never
// calls into an io that is gone.
template <class Files>
struct SystemIoAtEnd {
  Files& files;
  ~SystemIoAtEnd() { files.setIo(systemFileIo()); }
};

// A write-only stream on `path` whose every write goes through `io` as a
// descriptor write, unbuffered, so a log's lines are counted and can fail
// like the engine's own calls.
inline FILE* openCountedStream(FileIo& io, const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct Cookie {
    FileIo* io;
    int fd;
  };
  cookie_io_functions_t fns{};
  fns.write = [](void* c, const char* buf, size_t n) -> ssize_t {
    auto* k = static_cast<Cookie*>(c);
    ssize_t w = k->io->write(k->fd, buf, n);
    return w < 0 ? -1 : w;
  };
  fns.close = [](void* c) -> int {
    auto* k = static_cast<Cookie*>(c);
    int rc = ::close(k->fd);
    delete k;
    return rc;
  };
  FILE* f = ::fopencookie(new Cookie{&io, fd}, "w", fns);
  if (f) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace ac::testing
