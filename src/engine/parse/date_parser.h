// The date parser: a value read by the field's date format and written as
// YYYYMMDD, and the year two-digit years are read by.
#pragma once

#include <string>
#include <string_view>

namespace ac {

// YYYYMMDD in `result`, or false when the value is no possible date in the
// format. A two-digit year yy is 20yy unless that is later than `runYear`,
// else 19yy.
bool parseDate(std::string_view value, int formatCode, int runYear, std::string& result);
// The year of the local clock now: the run reads it once.
int currentYear();

}  // namespace ac
