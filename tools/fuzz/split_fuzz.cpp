// Any line with any separator and surround: the splitter either refuses the
// line (nothing kept) or gives values of at most 100 characters, stripped.
//   input: separator byte, surround byte, the line
#include <cstdint>
#include <string>

#include "engine/fields/splitter.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  if (size < 2) return 0;
  const uint8_t separator = data[0], surround = data[1];
  std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string original = line;
  ac::ValueList values;
  int status = ac::splitDelimitedLine(line, fuzzcheck::nullLog(), values, 1, separator, surround);
  check(status == 0 || status == 8, "split_fuzz", "a status other than 0 or 8");
  if (status == 8) check(values.empty(), "split_fuzz", "a refused line kept values");
  for (const std::string& v : values)
    check(fuzzcheck::stripped(v, ac::kValueMax), "split_fuzz", "a value too long or not stripped");
  // A value ends at a separator or at a closing surround: no more values than those allow.
  size_t ends = 1;
  for (char c : original) ends += static_cast<uint8_t>(c) == separator || static_cast<uint8_t>(c) == surround;
  check(static_cast<size_t>(values.count()) <= ends, "split_fuzz",
        "more values than separators and surrounds allow");
  return 0;
}
