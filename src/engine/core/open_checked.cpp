/*
 * Opens files in non-blocking mode, examines what was opened and only then returns to blocking
 * mode. openForReading checks the kind on the descriptor, not the name, so the file examined is
 * the one that is read, and reports failure as a reason beside a null stream.
 * openForWritingUntruncated returns a bare descriptor or -1, which the caller can pass to fileIdOf
 * for comparison with other files.
 */
#include "engine/core/open_checked.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ac {

namespace {

const char* kindWord(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISSOCK(mode)) return "is a socket";
  if (S_ISCHR(mode)) return "is a character device";
  if (S_ISBLK(mode)) return "is a block device";
  return "is not a regular file";
}

}  // namespace

std::optional<FileId> fileIdOf(FileIo& io, const std::string& path) {
  struct stat sb;
  if (path.empty() || io.stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return std::nullopt;
  // An inode number is unique only within its device, so both are needed to tell files apart.
  return FileId{sb.st_dev, sb.st_ino};
}

std::optional<FileId> fileIdOf(FileIo& io, int fd) {
  struct stat sb;
  if (io.fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) return std::nullopt;
  return FileId{sb.st_dev, sb.st_ino};
}

OpenedForReading openForReading(FileIo& io, const std::string& path, ReadableKind allowed) {
  OpenedForReading r;
  // O_NONBLOCK so that a FIFO is refused below instead of waiting for a writer.
  int fd = io.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.interrupted = errno == EINTR;
    r.reason = std::string("cannot be opened: ") + std::strerror(errno);
    return r;
  }
  struct stat sb;
  if (io.fstat(fd, &sb) != 0) {
    // The reason is built before the close, which may change errno.
    r.reason = std::string("cannot be examined: ") + std::strerror(errno);
    io.close(fd);
    return r;
  }
  bool ok = S_ISREG(sb.st_mode) || (allowed == ReadableKind::RegularFileOrCharDevice && S_ISCHR(sb.st_mode));
  if (!ok) {
    r.reason = kindWord(sb.st_mode);
    io.close(fd);
    return r;
  }
  int flags = io.fcntl(fd, F_GETFL);
  // The flag was wanted for the open alone, so later reads block as usual. Once fdopen succeeds
  // the stream owns the descriptor and closing the stream closes it; only when one of these steps
  // fails is it closed here.
  if (flags < 0 || io.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(r.stream = io.fdopen(fd, "rb"))) {
    r.reason = std::string("cannot be opened: ") + std::strerror(errno);
    io.close(fd);
  }
  return r;
}

int openForWritingUntruncated(FileIo& io, const std::string& path) {
  // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging the start.
  int fd = io.open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  int flags = io.fcntl(fd, F_GETFL);
  if (flags < 0 || io.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    io.close(fd);
    return -1;
  }
  return fd;
}

}  // namespace ac
