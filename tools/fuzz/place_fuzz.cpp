// Any value for the city/state/ZIP, telephone and date parsers, every part and
// format: results are stripped, empty exactly when there is no element, at
// most twice the value and a few digits, and the split-once forms the
// conversion uses give the same as the parsers. ZIPCODE City never gives a
// state, and a phone that starts with 0 or (0 never an area code.
//   input: parser byte (0 city/state/ZIP, 1 phone, 2 date), part byte, format byte, the value
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/fields/splitter.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "fuzz_check.h"
#include "util/text.h"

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
    case 0: {
      found = ac::parseCityStateZip(value, part, format, result);
      const ac::CityStateZip e = ac::cityStateZipElements(value, format);
      foundAgain = ac::cityStateZipPart(e, part, again);
      if (format == ac::format::kZipCity)
        check(e.state.empty() && e.zip4.empty(), "place_fuzz", "ZIPCODE City gave a state or a ZIP+4");
      break;
    }
    case 1: {
      found = ac::parsePhone(value, part, format, result);
      const ac::PhoneNumber e = ac::phoneElements(value);
      foundAgain = ac::phonePart(e, part, again);
      std::string_view first = ac::trimView(value, 'L', ' ');
      if (!first.empty() && first[0] == '(') first = ac::trimView(first.substr(1), 'L', ' ');
      if (!first.empty() && first[0] == '0')
        check(e.area.empty() && !e.number.empty(), "place_fuzz",
              "a number that starts with 0 read as a US one");
      break;
    }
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
