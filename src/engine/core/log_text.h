// Log lines built as text in memory: the conversion makes a line's log text
// on any thread and writes it in line order later.
#pragma once

#include <initializer_list>
#include <string>

namespace ac {

// `format` with each %i, %li or %ld replaced by the next of `numbers` in
// decimal, appended to `out`; printf's result for the same arguments.
void appendFormatted(std::string& out, const char* format, std::initializer_list<long> numbers);
// Decimal digits of `n`, appended.
void appendNumber(std::string& out, long n);

}  // namespace ac
