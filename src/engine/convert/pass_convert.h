// The delimited pass and the conversion of a saved template in one read of
// the file: each line is split for the pass and converted on the same core,
// and the results taken in line order as the two runs one after the other
// would leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/convert/convert.h"

namespace ac {

inline constexpr char kHeldLogFailed[] = "The log's temporary file cannot be read or written";
// The reason of a one read whose held log found no room; the work directory's path follows.
inline constexpr char kWorkDirectoryFull[] = "the work directory is full: ";

// Of the conversion's log text, held back until the pass's is written, this
// much stays in memory; more goes to the held file.
inline constexpr size_t kHeldLogInMemory = size_t{4} << 20;

// Log text held back until what comes before it is written: a private file
// in the work directory, gone as soon as it is open. `left` keeps its path
// when it could not be removed yet.
FILE* openHeldLog(FileIo& io, const std::string& workPath, std::string& left);

// Closes a held log however the run ends; its text is no file to leave
// behind in the work directory.
struct HeldLogCloser {
  FileIo& io;
  FILE* held;
  const std::string& left;
  ~HeldLogCloser();
};

// The held text, its first `upTo` bytes, appended to `log`: the errno of the
// temporary file's failure, 0 when it had none (`logWritten` false when a
// write of the log failed).
int appendHeldLog(FileIo& io, FILE* held, FILE* log, bool& logWritten, uint64_t upTo = UINT64_MAX);

// What the two steps would do, delimitedPass over the lines (its log text to
// `passLog`) and then, when it found a record, convertLines (its log text
// held back in a temporary file in `workPath` and appended to `passLog` once
// the pass's part is written). When the pass fails or finds no record, its
// outcome is returned and the import file is left empty, as it was created;
// the output stream is closed either way. A failure of the
// temporary file is kLineIndexFailed. `conversionBegun` says whether the
// import file is the conversion's: the pass got through, or the
// conversion's held log found no room in the work directory; a failure then
// leaves no import file, where a failed pass leaves it as the start made it.
Result passAndConvert(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                      const ImportOutput& out, const std::string& workPath, Progress& progress,
                      Cancellation& cancel, bool& conversionBegun);

}  // namespace ac
