// Opening the files the host names, without hanging on what is not a file:
// a FIFO without a writer would block the open, a directory or a device
// cannot be read by position. And telling whether two names reach one file.
// Every call goes through the run's FileIo.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/file_io.h"

namespace ac {

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};

// The regular file a name reaches (links followed); none when there is no
// such file or it is something else: two names for /dev/null are no clash.
std::optional<FileId> fileIdOf(FileIo& io, const std::string& path);
std::optional<FileId> fileIdOf(FileIo& io, int fd);

enum class ReadableKind { RegularFile, RegularFileOrCharDevice };

struct OpenedForReading {
  FILE* stream = nullptr;    // binary read; null on failure
  bool interrupted = false;  // a signal cut the open short
  std::string reason;        // why it failed, in a few words
};

// Opens `path` for binary reading when it is of the kind allowed; never blocks
// in the open itself.
OpenedForReading openForReading(FileIo& io, const std::string& path, ReadableKind allowed);

// Opens `path` for writing, created when missing but not yet emptied, so that
// the caller can compare it with the files it must not overwrite first.
int openForWritingUntruncated(FileIo& io, const std::string& path);

}  // namespace ac
