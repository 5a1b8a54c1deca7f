#include "engine/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>
#include <vector>

#include "util/interrupt.h"
#include "util/paths.h"

namespace ac {

StoreLock::StoreLock(FileIo& io, const std::string& lockPath, int waitMs) : io_(io) {
  int fd = io.open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // Polled rather than blocking: the keyboard is not read meanwhile, so a
  // stuck holder must not hold this instance for ever.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (io.flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || pendingSignal() ||
        std::chrono::steady_clock::now() >= until)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  io.close(fd);
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) io_.close(fd_);  // closing releases the lock
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::string> followStoreLinks(FileIo& io, const std::string& path) {
  std::string p = path;
  // As many links as the system itself would follow.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat sb;
    // A link that could not be looked at would be replaced by a file.
    if (io.lstat(p.c_str(), &sb) != 0) return errno == ENOENT ? std::optional(p) : std::nullopt;
    if (!S_ISLNK(sb.st_mode)) return p;
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = io.readlink(p.c_str(), buf.data(), PATH_MAX);
    if (n < 0) return std::nullopt;
    if (n == 0) return p;
    std::string target(buf.data(), static_cast<size_t>(n));
    p = target[0] == '/' ? target : joinPath(directoryOf(p), target);
  }
  return p;
}

int createUniqueFile(FileIo& io, const std::string& dir, const std::string& prefix, std::string& path) {
  std::string pattern = joinPath(dir, prefix + "XXXXXX");
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = io.mkostemp(buf.data(), O_CLOEXEC);  // O_CREAT | O_EXCL: a link there is never followed
  if (fd >= 0) path = buf.data();
  return fd;
}

}  // namespace ac
