#include "engine/reference/scan_reference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/limits.h"
#include "util/text.h"

namespace ac::reference {

namespace {

// At most kLineLimit bytes from `at`, up to and including the first `end`.
std::string_view readLine(std::string_view text, size_t at, char end) {
  const std::string_view rest = text.substr(at, kLineLimit);
  const size_t eol = rest.find(end);
  return eol == std::string_view::npos ? rest : rest.substr(0, eol + 1);
}

// The text of a line as read: without its line end (up to two CR or LF
// characters) and trailing blanks.
std::string lineText(std::string_view read) {
  std::string text(read);
  stripLineEnd(text);
  trimRight(text);
  return text;
}

// A read of kLineLimit bytes without its line end, and what follows it up to
// and including the line end (or the file's end): one line when the rest is
// only its trailing blanks and line end, and the entry can span it.
std::string_view withLineEnd(std::string_view file, size_t at, std::string_view read, char end) {
  if (read.size() < kLineLimit || read.back() == end) return read;
  size_t j = at + read.size();
  while (j < file.size() && file[j] != end && (file[j] == ' ' || file[j] == '\r')) ++j;
  if (j < file.size() && file[j] != end) return read;
  const std::string_view merged = file.substr(at, std::min(j + 1, file.size()) - at);
  if (merged.size() > UINT16_MAX || lineText(merged).size() != lineText(read).size()) return read;
  return merged;
}

}  // namespace

ScanResult scanLines(std::string_view file, int32_t lineLimit) {
  ScanResult out;
  const bool cutShort = file.size() > kCharsetProbeBytes;
  out.charset = detectCharset(file.substr(0, kCharsetProbeBytes), cutShort);
  size_t at = out.charset == Charset::kUtf8 && file.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;

  const std::string_view probe = file.substr(at, 64 * 1024);
  if (probe.find('\n') == std::string_view::npos && probe.find('\r') != std::string_view::npos)
    out.lineEnd = '\r';

  int32_t count = 0;
  while (at < file.size()) {
    const std::string_view read = withLineEnd(file, at, readLine(file, at, out.lineEnd), out.lineEnd);
    if (read[0] == 26) break;  // Ctrl-Z ends the file
    if (count >= lineLimit) {
      out.result = {Outcome::kInputUnusable,
                    "File contains more than " + std::to_string(lineLimit) + " lines"};
      break;
    }
    ++count;
    std::string text(read);
    stripLineEnd(text);
    trimRight(text);
    if (text.size() >= kLineLimit) {
      out.result = {Outcome::kInputUnusable, "File contains lines longer than " + std::to_string(kLineLimit) +
                                                 " bytes (line " + std::to_string(count) + ")"};
      break;
    }
    LineEntry e;
    e.offset = static_cast<int64_t>(at);
    e.length = static_cast<uint16_t>(text.size());
    e.skip = text.empty() ? 1 : 0;
    e.extent = static_cast<uint16_t>(read.size());
    e.endByte = static_cast<uint8_t>(read.back());
    // Cut off by the end of the file: no line end, and fewer bytes than a whole read.
    e.endsFile = read.back() != out.lineEnd && read.size() != kLineLimit && at + read.size() == file.size();
    out.longestLineLength =
        std::max(out.longestLineLength, static_cast<uint16_t>(charCount(text, out.charset)));
    out.lines.push_back(e);
    at += read.size();
  }
  if (out.result.ok() && out.lines.empty()) out.result = {Outcome::kInputUnusable, "Input File is Empty"};
  if (!out.result.ok()) {
    out.lines.clear();
    out.longestLineLength = 0;
  }
  return out;
}

}  // namespace ac::reference
