#include "engine/reference/scan_reference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/limits.h"
#include "util/text.h"

namespace ac::reference {

namespace {

// The text of a line: without its line end (up to two CR or LF characters)
// and trailing blanks.
std::string lineText(std::string_view line) {
  std::string text(line);
  stripLineEnd(text);
  trimRight(text);
  return text;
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

  // A line is one entry from its start to its line end (or the file's end),
  // whatever its length; text of kLineLimit bytes or more makes it a long one.
  int32_t count = 0;
  while (at < file.size()) {
    if (file[at] == 26) break;  // Ctrl-Z starting a line ends the file
    if (count >= lineLimit) {
      out.result = {Outcome::kInputUnusable,
                    "File contains more than " + std::to_string(lineLimit) + " lines"};
      break;
    }
    ++count;
    const size_t eol = file.find(out.lineEnd, at);
    const size_t extent = eol == std::string_view::npos ? file.size() - at : eol + 1 - at;
    const std::string text = lineText(file.substr(at, extent));
    LineEntry e;
    e.offset = static_cast<int64_t>(at);
    e.extent = extent;
    e.endByte = static_cast<uint8_t>(file[at + extent - 1]);
    e.endsFile = eol == std::string_view::npos;
    if (text.size() >= kLineLimit) {
      // Its first bytes kept.
      e.length = static_cast<uint16_t>(kLineLimit - 1);
      e.skip = kLongLine;
      out.longestLineLength = std::max(
          out.longestLineLength, static_cast<uint16_t>(charCount(text.substr(0, kLineLimit - 1), out.charset)));
    } else {
      e.length = static_cast<uint16_t>(text.size());
      e.skip = text.empty() ? 1 : 0;
      out.longestLineLength =
          std::max(out.longestLineLength, static_cast<uint16_t>(charCount(text, out.charset)));
    }
    out.lines.push_back(e);
    at += extent;
  }
  if (out.result.ok() && out.lines.empty()) out.result = {Outcome::kInputUnusable, "Input File is Empty"};
  if (!out.result.ok()) {
    out.lines.clear();
    out.longestLineLength = 0;
  }
  return out;
}

}  // namespace ac::reference
