// Any value, part and name format against the sample tables: parseName and
// the conversion's NameParser agree, and what they give is stripped, empty
// exactly when there is no element, and at most twice the value (a blank goes
// in after each comma or period).
//   input: part byte, format byte, the value
#include <cstdint>
#include <string>

#include "engine/fields/splitter.h"
#include "engine/parse/name_parser.h"
#include "fuzz_check.h"

namespace {
ac::NameTable table(std::initializer_list<const char*> entries) {
  ac::NameTable t;
  for (const char* e : entries) t.append(e);
  return t;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  // du starts no name; SR. (a suffix too) and D. are salutations only where they open one.
  static const ac::NameTable separators = table({"VAN DER", "VAN", "DE LA", "ST.", "MAC", "O'", "", "du"});
  static const ac::NameTable suffixes = table({"JR", "SR", "II", "III", "PHD", "M.D.", "&"});
  static const ac::NameTable salutations =
      table({"MR", "MRS", "MS", "DR", "THE REV", "REV", "MR. AND MRS.", "SR.", "D."});
  static const ac::NameTables tables{separators, suffixes, salutations};
  if (size < 2) return 0;
  const int part = data[0] % 7;     // 1..5 and two that are none
  const int format = data[1] % 16;  // 1..14 and the rest
  // The conversion passes values of at most 100 characters.
  std::string value(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, ac::kValueMax));
  std::string a = "junk", b = "junk";
  bool foundA = ac::parseName(tables, value, part, format, a);
  ac::NameParser parser(tables);
  // The parser keeps steps from the previous target of the same value.
  std::string warmUp;
  parser.parse(value, part % 5 + 1, format, warmUp);
  bool foundB = parser.parse(value, part, format, b);
  check(foundA == foundB && a == b, "name_fuzz", "parseName and NameParser disagree");
  check(foundA == !a.empty(), "name_fuzz", "found with an empty result, or a result without found");
  check(fuzzcheck::stripped(a, 2 * value.size()), "name_fuzz", "a result too long or not stripped");
  return 0;
}
