#include "engine/reference/scan_reference.h"

#include <algorithm>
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
    const std::string_view read = readLine(file, at, out.lineEnd);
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
    LineEntry e;
    if (text.size() >= kLineLimit) {
      // A long line: one entry to its line end, its first bytes kept.
      const size_t eol = file.find(out.lineEnd, at);
      const size_t extent = eol == std::string_view::npos ? file.size() - at : eol + 1 - at;
      e.offset = static_cast<int64_t>(at);
      e.length = static_cast<uint16_t>(kLineLimit - 1);
      e.skip = kLongLine;
      e.extent = extent;
      e.endByte = static_cast<uint8_t>(file[at + extent - 1]);
      e.endsFile = eol == std::string_view::npos;
      out.longestLineLength = std::max(
          out.longestLineLength, static_cast<uint16_t>(charCount(text.substr(0, kLineLimit - 1), out.charset)));
      out.lines.push_back(e);
      at += extent;
      continue;
    }
    e.offset = static_cast<int64_t>(at);
    e.length = static_cast<uint16_t>(text.size());
    e.skip = text.empty() ? 1 : 0;
    e.extent = read.size();
    e.endByte = static_cast<uint8_t>(read.back());
    // Cut off by the end of the file: no line end, and fewer bytes than a whole read.
    e.endsFile = read.back() != out.lineEnd && read.size() < kLineLimit && at + read.size() == file.size();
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
