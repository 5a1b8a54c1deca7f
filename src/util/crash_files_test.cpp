// The crash handler's removal of the run's temporary files: each slot holds
// its own file, so the sheet's text and the spill file both go.
#include "util/crash_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace ac {
namespace {

namespace fs = std::filesystem;

TEST(CrashFiles, EverySlotsFileRemovedOnce) {
  const fs::path dir = fs::temp_directory_path() / ("crash-files-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path spill = dir / "@TF00001.@PG", text = dir / "@TF00002.@PG", kept = dir / "@TF00003.@PG";
  for (const fs::path& p : {spill, text, kept}) std::ofstream(p) << "x";

  rememberCrashFile(spill.c_str(), CrashFile::kSpill);
  rememberCrashFile(kept.c_str(), CrashFile::kSheetText);
  rememberCrashFile(text.c_str(), CrashFile::kSheetText);  // the later one takes the slot
  removeCrashFile();
  EXPECT_FALSE(fs::exists(spill));
  EXPECT_FALSE(fs::exists(text));
  EXPECT_TRUE(fs::exists(kept));

  // Forgotten, or removed already: nothing more goes.
  std::ofstream(spill) << "x";
  rememberCrashFile(spill.c_str(), CrashFile::kSpill);
  rememberCrashFile(kept.c_str(), CrashFile::kSheetText);
  forgetCrashFile(CrashFile::kSheetText);
  removeCrashFile();
  EXPECT_FALSE(fs::exists(spill));
  EXPECT_TRUE(fs::exists(kept));
  std::ofstream(spill) << "x";
  removeCrashFile();
  EXPECT_TRUE(fs::exists(spill));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ac
