// The three standard descriptors, as a program started by a host or a script
// may find them: closed, or writing to a reader that has gone.
#pragma once

#include <cstdio>

namespace ac {

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null (0 for
// reading, 1 and 2 for writing), before anything else is opened: a file
// opened later would otherwise take one of their numbers and receive what
// is meant for standard output or error.
void openClosedStandardStreams();

// SIGPIPE and SIGXFSZ ignored: a write to a reader that has gone or past the
// file-size limit fails with EPIPE or EFBIG and is handled as any failed
// write, instead of killing the process with its temporary file left behind.
void ignoreWriteSignals();

// Writes `text` to `f` and flushes it: 0 when all of it went, else the errno
// of the failure (EIO when none is known).
int putAndFlush(FILE* f, const char* text);

}  // namespace ac
