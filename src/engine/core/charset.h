// The input file's character set: the PC's or Windows-1252, one byte a
// character, or UTF-8, found by the scan from the start of the file. Positions in a line (columns,
// the 100-character cut of values, the 20-character field names) count
// characters in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_io.h"
#include "util/item_list.h"

namespace ac {

enum class Charset : uint8_t { kPc = 0, kUtf8 = 1, kWindows1252 = 2 };

inline constexpr size_t kCharsetProbeBytes = size_t{1} << 20;
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// UTF-8 when `data` is valid UTF-8 with at least one sequence of several
// bytes (a byte-order mark counts); `cutShort` says the data stops inside the
// file, so a sequence that the end cuts off does not count against it.
// Otherwise Windows-1252 when, of the high bytes between ASCII letters, its
// letters outnumber the PC's and no run of three box-drawing bytes occurs;
// else the PC's.
Charset detectCharset(std::string_view data, bool cutShort);
// The same over the first MiB of the stream, from its start; `textStart`
// receives where the text begins (after a UTF-8 byte-order mark). The stream
// is left at its start. None when the probe's read failed: a guess would
// convert the whole file in the wrong set.
std::optional<Charset> detectCharset(FileIo& io, FILE* input, int64_t& textStart);

size_t charCount(std::string_view s, Charset cs);
// Bytes of the first `chars` characters.
size_t charBytes(std::string_view s, size_t chars, Charset cs);
// Characters `first` .. `first` + `n` - 1 (0-based), as far as `s` has them.
std::string_view charSlice(std::string_view s, size_t first, size_t n, Charset cs);
// The characters of one line found once, for many cuts of it.
class CharPositions {
 public:
  CharPositions(std::string_view s, Charset cs);
  size_t count() const { return cs_ == Charset::kUtf8 ? starts_.size() - 1 : s_.size(); }
  // As charSlice.
  std::string_view slice(size_t first, size_t n) const;

 private:
  std::string_view s_;
  Charset cs_;
  std::vector<uint32_t> starts_;  // UTF-8 only: each character's byte, then the end
};

// The longest start of `s` that fits `maxBytes` without splitting a character
// (a field name in the template record).
std::string_view cutToBytes(std::string_view s, size_t maxBytes);

// One element a position: the byte itself in the one-byte sets, the code point in
// UTF-8 (an invalid byte as U+FFFD).
std::u32string lineChars(std::string_view s, Charset cs);

// In place: a to z and the Latin letters of UTF-8 and Windows-1252 to their
// capitals; in the PC's set a to z only, as its letters always were.
void upperLetters(char* s, size_t n, Charset cs);

// A name table saved in UTF-8 may open with a byte-order mark, which is no
// part of its first entry.
void dropByteOrderMark(ItemList<std::string>& table);

const char* charsetLabel(Charset cs);  // the main screen's note: "" for the PC's

}  // namespace ac
