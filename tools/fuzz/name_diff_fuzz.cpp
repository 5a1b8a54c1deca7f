// Any bytes as name tables and values: the conversion's name parser must give
// what the plain one gives, for every part and name format, byte for byte.
//
// The input is lines. A line whose first byte is 0, 1 or 2 (mod 4) is an
// entry of the Separators, Suffixes or Salutations table (the rest of the
// line); 3 makes the rest a value. Values are parsed in order by one parser,
// as a conversion parses a file's lines.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parse/name_parser.h"
#include "engine/reference/name_parser_reference.h"

namespace {

constexpr size_t kMaxEntries = 64;
constexpr size_t kMaxValues = 16;
constexpr size_t kMaxValue = 300;

[[noreturn]] void differ(const std::string& value, int part, int format, const std::string& got,
                         const std::string& want) {
  std::fprintf(stderr, "name_diff_fuzz: '%s' part %d format %d: fast '%s', plain '%s'\n", value.c_str(), part,
               format, got.c_str(), want.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ac::NameTable tables[3];
  std::vector<std::string> values;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.empty()) continue;
    const int kind = static_cast<unsigned char>(line[0]) % 4;
    line.remove_prefix(1);
    if (kind == 3) {
      if (values.size() < kMaxValues) values.emplace_back(line.substr(0, kMaxValue));
    } else if (tables[kind].count() < static_cast<int>(kMaxEntries)) {
      tables[kind].append(std::string(line.substr(0, kMaxValue)));
    }
  }

  const ac::NameTables view{tables[0], tables[1], tables[2]};
  ac::NameParser fast(view);
  const ac::reference::NameParser plain(view);
  static const int kFormats[] = {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 14, 3};
  std::string got, want;
  auto compare = [&](const std::string& value, int part, int format, bool asView) {
    const bool gotFound = ac::reference::parseEitherForm(fast, value, part, format, asView, got);
    const bool wantFound = plain.parse(value, part, format, want);
    if (gotFound != wantFound || got != want) differ(value, part, format, got, want);
  };
  // The parser keeps a value's First Middle Last parts: asked first, again,
  // out of order, with another format between, and a fresh value after.
  static const int kMixed[][2] = {{4, 1}, {2, 1}, {2, 1}, {1, 2}, {5, 1},
                                  {3, 1}, {3, 5}, {1, 1}, {6, 1}, {0, 1}};
  for (const std::string& value : values) {
    for (size_t i = 0; i < std::size(kMixed); ++i) compare(value, kMixed[i][0], kMixed[i][1], i % 2 == 0);
    for (int format : kFormats)
      for (int part = 0; part <= 6; ++part) compare(value, part, format, false);
  }
  return 0;
}
