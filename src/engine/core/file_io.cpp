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
  static FileIo io;
  return io;
}

size_t preadFully(FileIo& io, int fd, void* p, size_t n, off_t at, bool& failed) {
  auto* out = static_cast<char*>(p);
  size_t got = 0;
  failed = false;
  while (got < n) {
    const ssize_t r = io.pread(fd, out + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      failed = r < 0;
      break;
    }
    got += static_cast<size_t>(r);
  }
  return got;
}

}  // namespace ac
