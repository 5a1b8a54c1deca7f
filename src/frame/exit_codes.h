// The meaning of an exit code, for the one line on standard error.
#pragma once

namespace ac {
// What an exit code tells the host, in a few words; empty for an unknown code.
const char* exitCodeMeaning(int code);
}  // namespace ac
