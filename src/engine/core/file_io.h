// The engine's reads and writes of its files, one call per block, line or
// record: the system's own calls in a run, a failing stand-in in tests, so
// every failure path can be reached on purpose.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ac {

class FileIo {
 public:
  virtual ~FileIo() = default;

  // Streams. read and write return the bytes moved; the others true on success.
  virtual size_t read(FILE* f, void* p, size_t n);
  virtual size_t write(FILE* f, const void* p, size_t n);
  virtual bool seek(FILE* f, int64_t offset);
  virtual bool flush(FILE* f);
  virtual bool close(FILE* f);
  // One line of at most n - 1 bytes, as fgets: false at the end of the file
  // or when the read failed, which `failed` then says.
  virtual bool readLine(FILE* f, char* buf, int n, bool& failed);
  // The stream of an open descriptor, as fdopen: null on failure.
  virtual FILE* fdopen(int fd, const char* mode);

  // Descriptors, as the system calls of the same names.
  virtual ssize_t pread(int fd, void* p, size_t n, off_t at);
  virtual ssize_t pwrite(int fd, const void* p, size_t n, off_t at);
  virtual ssize_t write(int fd, const void* p, size_t n);
  // Up to n bytes from `in` at *inAt (moved on) to `out` at its offset, in the kernel.
  virtual ssize_t copyFileRange(int in, off_t* inAt, int out, size_t n);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int open(const char* path, int flags, mode_t mode = 0);
  virtual int fcntl(int fd, int cmd, int arg = 0);
  virtual int stat(const char* path, struct stat* sb);
  virtual int lstat(const char* path, struct stat* sb);
  virtual int fstat(int fd, struct stat* sb);
  virtual int access(const char* path, int how);
  virtual ssize_t readlink(const char* path, char* buf, size_t n);
  virtual int unlink(const char* path);
  virtual int fchmod(int fd, mode_t mode);
  virtual int ftruncate(int fd, off_t length);
  virtual int flock(int fd, int how);
  // A new file from a pattern ending in XXXXXX, as mkostemp.
  virtual int mkostemp(char* pattern, int flags);
};

// The system's calls; what every run uses.
FileIo& systemFileIo();

// Up to n bytes from position `at`, in as many reads as it takes (an
// interrupted one is tried again): the bytes read; `failed` says a read
// failed rather than met the end of the file.
size_t preadFully(FileIo& io, int fd, void* p, size_t n, off_t at, bool& failed);
// All n bytes at position `at`, in as many writes as it takes: false when a
// write failed or wrote nothing.
bool pwriteFully(FileIo& io, int fd, const void* p, size_t n, off_t at);
// Up to n bytes at the descriptor's position, in as many writes as it takes:
// the bytes written (n unless a write failed or wrote nothing).
size_t writeFully(FileIo& io, int fd, const void* p, size_t n);
// Text for a log stream, whole, in one write: false when it failed. A run
// without a log (null) has nothing to write: true.
bool writeLogText(FileIo& io, FILE* log, std::string_view text);

}  // namespace ac
