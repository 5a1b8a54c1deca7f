// LineIndex: random access to any input line by number, with at most 200
// entries in memory and the rest in a private spill file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/outcome.h"

namespace ac {

struct RunFiles;

struct LineEntry {
  int64_t offset = 0;  // 64-bit so input files of 2 GiB and more work
  uint16_t length = 0;
  uint16_t skip = 0;
  std::shared_ptr<std::string> text;  // memory-only slot, see ReadLineText
};

struct LineIndex {
  LineIndex() = default;
  LineIndex(const LineIndex&) = delete;
  LineIndex& operator=(const LineIndex&) = delete;
  // A run that unwinds without LineIndexClose still leaves no spill file behind.
  ~LineIndex();

  std::vector<LineEntry> window;
  int32_t first = 1;
  int32_t last = 0;
  int32_t count = 0;  // entries appended by the scan
  int spillFd = -1;
  std::string spillPath;
  // The scan's records not yet in the spill file, from line pendingFirst on:
  // they go there in large blocks.
  std::vector<uint8_t> pending;
  int32_t pendingFirst = 1;
};

}  // namespace ac

namespace ac {

inline constexpr int kLineWindowSize = 200;
// The spill file's record: offset (8 bytes), length (2), skip (2), 4 zero bytes.
inline constexpr int kSpillRecordSize = 16;

// kDone, or kLineIndexFailed when memory or the spill file failed.
Outcome LineIndexOpen(RunFiles& files);
Outcome LineIndexAppend(RunFiles& files, const LineEntry& e);
Outcome LineIndexFinish(RunFiles& files);
// The entry of line n, or null outside 1..lineCount. Valid until the next get
// of a line outside the window.
LineEntry* LineIndexGet(RunFiles& files, int32_t n);
void LineIndexStore(RunFiles& files, int32_t n);
// Marks line n skip, in the window and the spill file alike, without moving
// the window.
void LineIndexMarkSkip(RunFiles& files, int32_t n);
void LineIndexReleaseTexts(RunFiles& files);
void LineIndexClose(RunFiles& files);
// The line's text as the scan kept it. With a buffer the text goes there,
// otherwise into the entry's own text slot.
const std::string& ReadLineText(RunFiles& files, LineEntry& e, std::string* buffer = nullptr);

}  // namespace ac
