// A workbook's zip archive read through FileIo from the descriptor the run
// opened, so the file is never reopened by name, and its parts streamed in
// chunks with bounds on how far a part may inflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/file_io.h"
#include "engine/core/outcome.h"

struct zip;
struct zip_file;

namespace ac {

// A part may inflate to no more than this, and to no more than
// kMaxInflateRatio times its stored size: past either it is a zip bomb.
inline constexpr uint64_t kMaxPartBytes = uint64_t{4} << 30;
inline constexpr uint64_t kMaxInflateRatio = 1000;

// Takes a part's bytes chunk by chunk; false stops the read.
using ChunkSink = std::function<bool(std::string_view chunk)>;

class ZipArchive {
 public:
  // The archive in the file open as descriptor `fd`, read from its start
  // with pread: null and `error` (libzip's words) when it is no zip archive
  // or a damaged one; `readFailed` then says a read of the file failed.
  static std::unique_ptr<ZipArchive> open(FileIo& io, int fd, std::string& error, bool* readFailed = nullptr);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The entry index of part `name`, none when the archive has no such part.
  std::optional<uint64_t> find(const std::string& name) const;

  // Part `name` inflated chunk by chunk into `sink`: kDone (also when the
  // sink stopped it: `stopped` says so), or kInputUnusable with the reason
  // (a missing part, a damaged archive, a part inflating past the bounds).
  // `kind` names the part in the reason ("the sheet", "the part").
  Result read(const std::string& name, const char* kind, const ChunkSink& sink, bool* stopped = nullptr) const;

  // Part `name` opened for reading in pieces, for a reader that pulls
  // rather than takes; the same bounds and reasons as read().
  class Stream {
   public:
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // Up to `cap` bytes into `buf`: `got` is 0 at the part's end.
    Result next(char* buf, size_t cap, size_t& got);

   private:
    friend class ZipArchive;
    Stream() = default;
    ::zip_file* file_ = nullptr;
    std::string part_;
    uint64_t total_ = 0, ratioLimit_ = 0;
  };
  Result openStream(const std::string& name, const char* kind, std::unique_ptr<Stream>& out) const;

  // A small part whole (at most `limit` bytes are kept): none when it is
  // missing or cannot be read.
  std::optional<std::string> readSmall(const std::string& name, size_t limit) const;

  // What libzip reads the file through.
  struct Source;

 private:
  ZipArchive() = default;
  zip* zip_ = nullptr;
  std::unique_ptr<Source> source_;
};

// The reason text of a workbook that cannot be read.
std::string unreadable(std::string_view why);

}  // namespace ac
