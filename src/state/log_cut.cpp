/*
 * Flushes the log, truncates its file and, if that worked, moves the stream there.
 */
#include "state/log_cut.h"

#include <unistd.h>

#include <cstdio>

namespace ac {

void cutLogBack(RunFiles& files, long size) {
  FILE* log = files.logStream;
  if (!log || !files.io->flush(log)) return;
  if (::ftruncate(::fileno(log), size) == 0) files.io->seek(log, size);
}

}  // namespace ac
