// Any columns over any line: the cutter gives one stripped value of at most
// 100 characters per column that begins within the line, and never reads
// outside it; read as UTF-8 too, where a value is the line's own bytes.
//   input: column count n (low 4 bits), n pairs of bytes (first, last), the line
#include <cstdint>
#include <string>

#include "engine/fields/columnar_cut.h"
#include "fuzz_check.h"
#include "util/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  if (size < 1) return 0;
  const size_t n = data[0] & 0x0F;
  if (size < 1 + 2 * n) return 0;
  ac::ColumnList columns;
  for (size_t i = 0; i < n; ++i) {
    // Positions as the marking screen can make them: first 1.., last >= first.
    int16_t first = static_cast<int16_t>(data[1 + 2 * i] + 1);
    int16_t last = static_cast<int16_t>(first + data[2 + 2 * i]);
    columns.append(ac::ColumnDef{first, last});
  }
  // Long lines too, so columns past 255 matter: the line is repeated.
  std::string tail(reinterpret_cast<const char*>(data + 1 + 2 * n), size - 1 - 2 * n);
  std::string line;
  while (!tail.empty() && line.size() < 600) line += tail;
  ac::ValueList values;
  check(ac::cutColumnarLine(line, values, columns) == 0, "cut_fuzz", "a status other than 0");
  size_t starting = 0;
  for (const ac::ColumnDef& c : columns) {
    if (c.first > static_cast<int>(line.size())) break;
    ++starting;
  }
  check(static_cast<size_t>(values.count()) == starting, "cut_fuzz",
        "not one value per column within the line");
  for (const std::string& v : values)
    check(fuzzcheck::stripped(v, ac::kValueMax), "cut_fuzz", "a value too long or not stripped");

  check(ac::cutColumnarLine(line, values, columns, ac::Charset::kUtf8) == 0, "cut_fuzz",
        "a status other than 0");
  const size_t chars = ac::utf8Length(line);
  starting = 0;
  for (const ac::ColumnDef& c : columns) {
    if (c.first > static_cast<int>(chars)) break;
    ++starting;
  }
  check(static_cast<size_t>(values.count()) == starting, "cut_fuzz",
        "UTF-8: not one value per column within the line");
  for (const std::string& v : values) {
    check(
        ac::utf8Length(v) <= static_cast<size_t>(ac::kValueMax) && fuzzcheck::stripped(v, 4 * ac::kValueMax),
        "cut_fuzz", "UTF-8: a value too long or not stripped");
    check(line.find(v) != std::string::npos, "cut_fuzz", "UTF-8: a value that is not the line's bytes");
  }
  return 0;
}
