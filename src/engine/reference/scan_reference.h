// The scan in its plainest form: the whole file in memory, one line read at a
// time as fgets reads it, every rule applied line by line. The tests and the
// fuzzer hold scanLines to its results, entry for entry; the program itself
// never calls it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/charset.h"
#include "engine/core/outcome.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"

namespace ac::reference {

struct ScanResult {
  Result result;
  std::vector<LineEntry> lines;  // empty unless the scan is done
  uint16_t longestLineLength = 0;
  char lineEnd = '\n';
  Charset charset = Charset::kPc;
};

ScanResult scanLines(std::string_view file, int32_t lineLimit = kMaxLineCount);

}  // namespace ac::reference
