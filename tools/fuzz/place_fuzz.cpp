// Any value for the city/state/ZIP, telephone and date parsers, every part and
// format: results are stripped, empty exactly when there is no element, at
// most twice the value and a few digits, and the split-once forms the
// conversion uses give the same as the parsers.
//   input: parser byte (0 city/state/ZIP, 1 phone, 2 date), part byte, format byte, the value
#include <cstdint>
#include <string>

#include "engine/fields/splitter.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzzcheck::check;
  if (size < 3) return 0;
  const int which = data[0] % 3;
  const int part = data[1] % 5;
  const int format = data[2] % 8;
  std::string value(reinterpret_cast<const char*>(data + 3), std::min<size_t>(size - 3, ac::kValueMax));
  std::string result = "junk", again = "junk";
  bool found = false, foundAgain = false;
  switch (which) {
    case 0:
      found = ac::parseCityStateZip(value, part, format, result);
      foundAgain = ac::cityStateZipPart(ac::cityStateZipElements(value, format), part, again);
      break;
    case 1:
      found = ac::parsePhone(value, part, format, result);
      foundAgain = ac::phonePart(ac::phoneElements(value), part, again);
      break;
    default:
      found = ac::parseDate(value, format, 20261231, result);
      foundAgain = found;
      again = result;
      // Year, month and day are single words run together.
      check(result.find(' ') == std::string::npos, "place_fuzz", "a date with a blank in it");
      break;
  }
  check(found == foundAgain && result == again, "place_fuzz", "the parser and its split-once form disagree");
  check(found == !result.empty(), "place_fuzz", "found with an empty result, or a result without found");
  check(fuzzcheck::stripped(result, 2 * value.size() + 4), "place_fuzz", "a result too long or not stripped");
  return 0;
}
