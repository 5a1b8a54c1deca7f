/*
 * Keeps one path in static storage, with a flag telling removeCrashFile whether to unlink it.
 */
#include "util/crash_files.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace ac {

namespace {
char g_path[4096];
volatile std::sig_atomic_t g_remembered = 0;
}  // namespace

void rememberCrashFile(const char* path) {
  // Lowered before the copy and raised after it, since a handler may run in between.
  g_remembered = 0;
  const size_t n = std::strlen(path);
  if (n >= sizeof g_path) return;
  std::memcpy(g_path, path, n + 1);
  g_remembered = 1;
}

void forgetCrashFile() { g_remembered = 0; }

void removeCrashFile() {
  if (!g_remembered) return;
  g_remembered = 0;
  ::unlink(g_path);
}

}  // namespace ac
