// The engine's state over an input file in a scratch folder, which is also
// the work directory; by default the line index is open and the file scanned,
// as the main menu finds it. No console: engine tests link no screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/conversion_setup.h"
#include "engine/run/run_files.h"
#include "engine/store/template_session.h"

namespace ac::testing {

// `count` lines made by `line(n)` for n = 1 .. count, each followed by `end`.
std::string makeLines(int32_t count, const std::function<std::string(int32_t)>& line,
                      const std::string& end = "\r\n");

// A new scratch folder of its own.
std::filesystem::path makeScratchDir();
// Writes `content` as a new input file of its own in `dir` and opens it as the
// run's input, with `dir` as the work directory; returns the file's path.
std::filesystem::path openScratchInput(RunFiles& files, const std::filesystem::path& dir,
                                       const std::string& content);

// Field `field` matched to `targets`, as the matchup screen and its popup
// would leave it (formatCode 0: no format asked).
void matchTo(ConversionSetup& setup, int field, std::initializer_list<int> targets, int16_t formatCode = 0);
// A fresh matchup list, input fields FIELD_1 .. FIELD_count, and the
// (target, field) matches.
void matchFields(ConversionSetup& setup, int count, const std::vector<std::pair<int, int>>& matches);

// Closes the line index and the input, and removes `dir` when `ownsDir`.
void closeScratchInput(RunFiles& files, const std::filesystem::path& dir, bool ownsDir);

// The pieces of the run that the engine's functions take.
struct EngineState {
  RunFiles files;
  ConversionSetup setup;
  TemplateSession templates;
};

class EngineInput {
 public:
  enum Stage { kFileOnly, kIndexOpen, kScanned };

  explicit EngineInput(const std::string& content, Stage stage = kScanned);
  // A second run whose work directory is `beside`'s (its folder is not removed
  // by this one).
  EngineInput(const std::string& content, const EngineInput& beside, Stage stage = kScanned);
  ~EngineInput();
  EngineInput(const EngineInput&) = delete;
  EngineInput& operator=(const EngineInput&) = delete;

  int openIndex();  // LineIndexOpen's status
  int scan();       // the scan's exit code

  std::filesystem::path dir;
  std::filesystem::path inputFile;
  int openStatus = -1;  // -1 until the stage ran
  int scanStatus = -1;
  EngineState st;

 private:
  bool ownsDir_ = false;
  void prepare(const std::string& content, Stage stage);
};

}  // namespace ac::testing
