/*
 * Builds log text by appending to the caller's string, taking the numbers in order as the format
 * asks for them. Text between directives is copied in whole runs.
 */
#include "engine/core/log_text.h"

#include <charconv>
#include <cstring>

namespace ac {

void appendNumber(std::string& out, long n) {
  // Room for the longest 64-bit value, 19 digits and a sign, so to_chars cannot run out of space.
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

void appendFormatted(std::string& out, const char* format, std::initializer_list<long> numbers) {
  auto next = numbers.begin();
  for (const char* p = format; *p;) {
    const char* pct = std::strchr(p, '%');
    if (!pct) {
      out.append(p);
      break;
    }
    out.append(p, pct);
    size_t directiveLength = std::strncmp(pct, "%li", 3) == 0 || std::strncmp(pct, "%ld", 3) == 0 ? 3
                             : std::strncmp(pct, "%i", 2) == 0 || std::strncmp(pct, "%d", 2) == 0 ? 2
                                                                                                  : 0;
    if (directiveLength == 0) {
      // "%%" is one percent sign; any other conversion is not ours to make.
      out.push_back('%');
      p = pct + (pct[1] == '%' ? 2 : 1);
      continue;
    }
    // When the numbers run out, the directive is still skipped and leaves nothing in the text.
    if (next != numbers.end()) appendNumber(out, *next++);
    p = pct + directiveLength;
  }
}

}  // namespace ac
