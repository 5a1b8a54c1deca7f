// The run's temporary files, removed even when the program crashes: a signal
// handler can reach only process-wide data, so their paths are copied here
// when the files are made.
#pragma once

namespace ac {

// Each temporary file of a run has a slot of its own.
enum class CrashFile { kSpill, kSheetText };

// Remembers `path` (a path too long for the buffer is not remembered).
void rememberCrashFile(const char* path, CrashFile slot = CrashFile::kSpill);
void forgetCrashFile(CrashFile slot = CrashFile::kSpill);
// Async-signal-safe: unlinks the remembered files, if any, and forgets them.
void removeCrashFile();

}  // namespace ac
