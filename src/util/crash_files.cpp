/*
 * Keeps one path a slot in static storage, with a flag telling whether it counts, so that removal
 * needs no allocation and only unlinks and clears flags.
 */
#include "util/crash_files.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace ac {

namespace {
constexpr int kSlots = 2;
char g_path[kSlots][4096];
volatile std::sig_atomic_t g_remembered[kSlots] = {};
}  // namespace

void rememberCrashFile(const char* path, CrashFile slot) {
  const int s = static_cast<int>(slot);
  // Lowered until the copy is complete, so a handler running meanwhile skips this slot.
  g_remembered[s] = 0;
  const size_t n = std::strlen(path);
  if (n >= sizeof g_path[s]) return;
  std::memcpy(g_path[s], path, n + 1);
  g_remembered[s] = 1;
}

void forgetCrashFile(CrashFile slot) { g_remembered[static_cast<int>(slot)] = 0; }

void removeCrashFile() {
  for (int s = 0; s < kSlots; ++s) {
    if (!g_remembered[s]) continue;
    g_remembered[s] = 0;
    ::unlink(g_path[s]);
  }
}

}  // namespace ac
