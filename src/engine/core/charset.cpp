/*
 * Tells which character set a file's text is in and then measures, cuts and capitalizes text by
 * that set. Detection tries strict UTF-8 first and weighs the two one-byte sets only when a
 * sequence is invalid; plain ASCII counts as the PC's. The stream form reads a probe from the
 * start and hands it to the form that works on memory. The slicing functions take the resulting
 * Charset from their caller, and in the one-byte sets a character position is simply a byte
 * position.
 */
#include "engine/core/charset.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/utf8.h"
#include "util/windows1252.h"

namespace ac {

namespace {

// Eight bytes of ASCII from i on: most of any file is passed a word at a time.
bool asciiWordAt(std::string_view data, size_t i) {
  // The copy avoids an unaligned read, and the mask tests the high bit of all eight bytes at once.
  // With fewer than eight bytes left the answer is false, and the caller goes on by single
  // sequences.
  uint64_t word;
  if (i + sizeof word > data.size()) return false;
  std::memcpy(&word, data.data() + i, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// An accented letter between plain ones is the telling byte: Windows-1252
// keeps its letters at 0xC0..0xFF (less × and ÷), where the PC's set draws
// boxes, and the PC's keeps them at 0x80..0xA5. Three box-drawing bytes in a
// row are a drawn frame, which only the PC's set has.
Charset oneByteCharset(std::string_view data) {
  // For example, 0xE9 between f and s counts for Windows-1252, and 0x82 in the same place for the
  // PC's set. A tie, or no such byte, gives the PC's.
  size_t windows = 0, pc = 0, boxRun = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    boxRun = c >= 0xB0 && c <= 0xDF ? boxRun + 1 : 0;
    if (boxRun >= 3) return Charset::kPc;
    // Only a high byte right after a letter starts a run, so the later bytes of a run are not
    // counted a second time.
    if (c < 0x80 || i == 0 || !isAsciiLetter(static_cast<unsigned char>(data[i - 1]))) continue;
    size_t end = i;
    while (end < data.size() && static_cast<unsigned char>(data[end]) >= 0x80) ++end;
    if (end == data.size() || !isAsciiLetter(static_cast<unsigned char>(data[end]))) continue;
    for (size_t k = i; k < end; ++k) {
      const auto b = static_cast<unsigned char>(data[k]);
      if (b >= 0xC0 && b != 0xD7 && b != 0xF7) ++windows;
      if (b <= 0xA5) ++pc;
    }
  }
  return windows > pc ? Charset::kWindows1252 : Charset::kPc;
}

}  // namespace

Charset detectCharset(std::string_view data, bool cutShort) {
  if (cutShort) {
    // The probe's end may fall inside a character that the file has whole.
    size_t lead = data.size();
    // With E2 82 at the end, this steps back over 82 to E2, which wants three bytes but has two,
    // so both are dropped.
    while (lead > 0 && data.size() - lead < 4 && (static_cast<unsigned char>(data[lead - 1]) & 0xC0) == 0x80)
      --lead;
    if (lead > 0) {
      const auto b = static_cast<unsigned char>(data[lead - 1]);
      // Bytes that can start no valid sequence want 1 and stay in the data, where the check below
      // refuses them.
      const size_t want = b >= 0xF5 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
      if (data.size() - (lead - 1) < want) data = data.substr(0, lead - 1);
    }
  }
  bool multiByte = false;
  for (size_t i = 0; i < data.size();) {
    if (asciiWordAt(data, i)) {
      i += sizeof(uint64_t);
      continue;
    }
    const size_t n = utf8SequenceAt(data, i);
    if (n == 0) return oneByteCharset(data);
    multiByte = multiByte || n > 1;
    i += n;
  }
  return multiByte ? Charset::kUtf8 : Charset::kPc;
}

std::optional<Charset> detectCharset(FileIo& io, FILE* input, int64_t& textStart) {
  textStart = 0;
  // The one extra byte shows whether the file goes on past the probe: a file of exactly the
  // probe's size is not cut short.
  std::vector<char> probe(kCharsetProbeBytes + 1);
  if (!io.seek(input, 0)) return std::nullopt;
  size_t got = io.read(input, probe.data(), probe.size());
  // A short read that did not meet the end failed.
  if (got < probe.size() && (std::ferror(input) || !std::feof(input))) {
    std::clearerr(input);
    return std::nullopt;
  }
  const bool cutShort = got > kCharsetProbeBytes;
  if (cutShort) got = kCharsetProbeBytes;
  // A short read leaves the end-of-file flag set, which later readers of the stream must not find.
  std::clearerr(input);
  if (!io.seek(input, 0)) return std::nullopt;
  const std::string_view data(probe.data(), got);
  const Charset cs = detectCharset(data, cutShort);
  // The mark is itself a sequence of three bytes, so a marked file of plain ASCII is UTF-8 too,
  // with its text starting at 3.
  if (cs == Charset::kUtf8 && data.starts_with(kUtf8Bom)) textStart = static_cast<int64_t>(kUtf8Bom.size());
  return cs;
}

size_t charCount(std::string_view s, Charset cs) { return cs == Charset::kUtf8 ? utf8Length(s) : s.size(); }

size_t charBytes(std::string_view s, size_t chars, Charset cs) {
  if (cs == Charset::kUtf8) return utf8Bytes(s, chars);
  return chars < s.size() ? chars : s.size();
}

std::string_view charSlice(std::string_view s, size_t first, size_t n, Charset cs) {
  const size_t from = charBytes(s, first, cs);
  const std::string_view rest = s.substr(from);
  return rest.substr(0, charBytes(rest, n, cs));
}

// For a two-byte letter between a and b the starts are 0, 1, 3 and the end 4. The extra end entry
// lets slice take the last character like the others.
CharPositions::CharPositions(std::string_view s, Charset cs) : s_(s), cs_(cs) {
  if (cs_ != Charset::kUtf8) return;
  starts_.reserve(s.size() + 1);
  for (size_t i = 0; i < s.size(); i += utf8Step(s, i)) starts_.push_back(static_cast<uint32_t>(i));
  starts_.push_back(static_cast<uint32_t>(s.size()));
}

std::string_view CharPositions::slice(size_t first, size_t n) const {
  if (cs_ != Charset::kUtf8) return first < s_.size() ? s_.substr(first, n) : std::string_view();
  const size_t chars = count();
  if (first >= chars) return {};
  const size_t end = std::min(chars, first + n);
  return s_.substr(starts_[first], starts_[end] - starts_[first]);
}

std::string_view cutToBytes(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s;
  return utf8CutBytes(s, maxBytes);
}

std::u32string lineChars(std::string_view s, Charset cs) {
  if (cs == Charset::kUtf8) return utf8Decode(s);
  std::u32string out(s.size(), U' ');
  // Without the unsigned cast, bytes from 0x80 up could turn negative and become huge code points.
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

void upperLetters(char* s, size_t n, Charset cs) {
  switch (cs) {
    case Charset::kUtf8:
      upperLatinUtf8(s, n);
      return;
    case Charset::kWindows1252:
      upperWindows1252(s, n);
      return;
    case Charset::kPc:
      break;
  }
  for (size_t i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

void dropByteOrderMark(ItemList<std::string>& table) {
  // An empty table gives a null pointer here and is left as it is.
  std::string* first = table.moveFirst();
  if (first && first->starts_with(kUtf8Bom)) first->erase(0, kUtf8Bom.size());
}

const char* charsetLabel(Charset cs) {
  switch (cs) {
    case Charset::kUtf8:
      return "UTF-8 text";
    case Charset::kWindows1252:
      return "Windows-1252 text";
    case Charset::kPc:
      break;
  }
  return "";
}

}  // namespace ac
