// Any bytes as the input file, scanned by the engine in blocks of a size
// the input chooses: the scan finds what the plain one-line-at-a-time scan
// finds, entry for entry; it ends with 0 or 8, and after 0 every line's
// entry lies inside the file, keeps fewer than 4096 bytes (a long line its
// first 4095, with its whole extent), reads back as the
// text at its offset and holds no line end of the kind the scan chose; the
// longest line is counted in the file's characters.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/charset.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "engine/reference/scan_reference.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  char dir[] = "/tmp/asciiconv-scan-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  const std::string input = std::string(dir) + "/input";
  FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  {
    ac::LineIndex ix;
    ix.input = std::fopen(input.c_str(), "rb");
    if (!ix.input) std::abort();
    check(ac::LineIndexOpen(ix, dir) == ac::Outcome::kDone, "scan_fuzz", "the line index did not open");
    ac::QuietProgress progress;
    ac::NeverCancelled never;
    // Small blocks put the block edges among the lines.
    const size_t block = size % 3 == 0 ? ac::kScanBlockBytes : 1 + size % 61;
    ac::Result r = ac::scanLines(ix, progress, never, ac::kMaxLineCount, block);
    check(r.ok() || r.outcome == ac::Outcome::kInputUnusable, "scan_fuzz", "a status other than 0 or 8");
    const ac::reference::ScanResult want =
        ac::reference::scanLines(std::string_view(reinterpret_cast<const char*>(data), size));
    check(r.outcome == want.result.outcome && r.reason == want.result.reason, "scan_fuzz",
          "the outcome is not the plain scan's");
    check(ix.lineCount == static_cast<int32_t>(want.lines.size()) &&
              ix.longestLineLength == want.longestLineLength && ix.lineEnd == want.lineEnd &&
              ix.charset == want.charset,
          "scan_fuzz", "the count, longest line, line end or character set is not the plain scan's");
    for (int32_t n = 1; n <= ix.lineCount; ++n) {
      const ac::LineEntry* e = ac::LineIndexGet(ix, n);
      const ac::LineEntry& w = want.lines[static_cast<size_t>(n - 1)];
      check(e && e->offset == w.offset && e->length == w.length && e->skip == w.skip &&
                e->extent == w.extent && e->endByte == w.endByte && e->endsFile == w.endsFile,
            "scan_fuzz", "a line's entry is not the plain scan's");
    }
    if (r.ok()) {
      check(ix.lineCount >= 1, "scan_fuzz", "success without a line");
      // A UTF-8 file's byte-order mark is no part of line 1.
      const bool bom = ix.charset == ac::Charset::kUtf8 && size >= 3 && data[0] == 0xEF && data[1] == 0xBB &&
                       data[2] == 0xBF;
      check(ac::LineIndexGet(ix, 1)->offset == (bom ? 3 : 0), "scan_fuzz", "line 1 starts elsewhere");
      uint16_t longest = 0;
      for (int32_t n = 1; n <= ix.lineCount; ++n) {
        ac::LineEntry* e = ac::LineIndexGet(ix, n);
        check(e != nullptr, "scan_fuzz", "a counted line has no entry");
        check(e->length < 4096, "scan_fuzz", "a line of 4096 or more characters");
        check(e->offset >= 0 && static_cast<uint64_t>(e->offset) + e->length <= size, "scan_fuzz",
              "an entry beyond the file");
        if (e->skip == ac::kLongLine)
          check(e->length == 4095 && e->extent > 4095, "scan_fuzz", "a long line keeps other than 4095 bytes");
        else
          check((e->length == 0) == (e->skip != 0), "scan_fuzz", "skip does not follow the length");
        std::string text;
        ac::ReadLineText(ix, *e, &text);
        const auto chars = static_cast<uint16_t>(ac::charCount(text, ix.charset));
        if (chars > longest) longest = chars;
        check(text.size() == e->length &&
                  text == std::string(reinterpret_cast<const char*>(data) + e->offset, e->length),
              "scan_fuzz", "a line does not read back as the file holds it");
        check(text.find(ix.lineEnd) == std::string::npos, "scan_fuzz", "a line holds the file's line end");
      }
      check(longest == ix.longestLineLength, "scan_fuzz", "the longest line length is wrong");
    } else {
      check(ix.lineCount == 0 && ix.longestLineLength == 0, "scan_fuzz", "a failed scan left a count");
    }
    ac::LineIndexClose(ix);
    std::fclose(ix.input);
    ix.input = nullptr;
  }
  ::unlink(input.c_str());
  check(::rmdir(dir) == 0, "scan_fuzz", "the spill file was left behind");
  return 0;
}
