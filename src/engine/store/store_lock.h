// What makes a rewrite of the template store safe beside other instances: a
// lock held for the whole read-modify-write, a temporary file of its own, and
// the real file behind a store that is a symbolic link.
#pragma once

#include <optional>
#include <string>

#include "engine/core/file_io.h"

namespace ac {

// An exclusive advisory lock on a lock file beside the store. The store itself
// cannot carry it: each rewrite replaces it by a rename.
class StoreLock {
 public:
  // Waits up to `waitMs` for the lock, less when a break signal arrives.
  StoreLock(FileIo& io, const std::string& lockPath, int waitMs);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  FileIo& io_;
  int fd_ = -1;
};

// The file `path` names once its symbolic links are followed (a link that
// leads nowhere yet gives the name it would be created under); `path` itself
// when it is no link; none when a name on the way cannot be looked at.
std::optional<std::string> followStoreLinks(FileIo& io, const std::string& path);

// The directory part of a path ("." when there is none).
std::string directoryOf(const std::string& path);

// A new file in `dir` named `prefix` and six unique characters, created
// exclusively (never through a link). -1 on failure; `path` gets its name.
int createUniqueFile(FileIo& io, const std::string& dir, const std::string& prefix, std::string& path);

}  // namespace ac
