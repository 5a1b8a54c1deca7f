// An input file in a scratch folder, which is also the work directory, for
// the engine's tests: by default the line index is open and the file scanned,
// as the main menu finds it. It holds any state whose `files` carry the run's
// names, a log stream and the line index, so each stage's tests take the
// pieces of their own layer (stage_input.h below the run, engine_input.h for
// the run and the screens).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/conversion_setup.h"
#include "engine/core/outcome.h"
#include "engine/lines/line_index.h"
#include "util/text.h"

namespace ac::testing {

// `count` lines made by `line(n)` for n = 1 .. count, each followed by `end`.
std::string makeLines(int32_t count, const std::function<std::string(int32_t)>& line,
                      const std::string& end = "\r\n");

// A new scratch folder of its own.
std::filesystem::path makeScratchDir();
// Writes `content` as a new input file of its own in `dir`; returns its path.
std::filesystem::path writeScratchInput(const std::filesystem::path& dir, const std::string& content);

// Field `field` matched to `targets`, as the matchup screen and its popup
// would leave it (formatCode 0: no format asked).
void matchTo(ConversionSetup& setup, int field, std::initializer_list<int> targets, int16_t formatCode = 0);
// A fresh matchup list, input fields FIELD_1 .. FIELD_count, and the
// (target, field) matches.
void matchFields(ConversionSetup& setup, int count, const std::vector<std::pair<int, int>>& matches);

// Writes `content` as a new input file in `dir` and opens it as the run's
// input, with `dir` as the work directory; returns the file's path.
template <class Files>
std::filesystem::path openScratchInput(Files& files, const std::filesystem::path& dir, const std::string& content) {
  const std::filesystem::path inputFile = writeScratchInput(dir, content);
  files.inputPath = inputFile.string();
  files.inputFileName = upperAscii(files.inputPath);
  files.workPath = dir.string();
  files.workDirectory = upperAscii(files.workPath);
  files.lineIndex.input = std::fopen(files.inputPath.c_str(), "rb");
  if (!files.lineIndex.input) throw std::runtime_error("cannot open the input file");
  return inputFile;
}

// Closes the line index and the input, and removes `dir` when `ownsDir`.
template <class Files>
void closeScratchInput(Files& files, const std::filesystem::path& dir, bool ownsDir) {
  LineIndexClose(files.lineIndex);
  if (files.lineIndex.input) std::fclose(files.lineIndex.input);
  files.lineIndex.input = nullptr;
  if (ownsDir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

// `State` scans its files with `State::scan`, the scan's exit code.
template <class State>
class ScratchInput {
 public:
  enum Stage { kFileOnly, kIndexOpen, kScanned };

  explicit ScratchInput(const std::string& content, Stage stage = kScanned)
      : dir(makeScratchDir()), ownsDir_(true) {
    prepare(content, stage);
  }
  // A second run whose work directory is `beside`'s (its folder is not removed
  // by this one).
  ScratchInput(const std::string& content, const ScratchInput& beside, Stage stage = kScanned)
      : dir(beside.dir) {
    prepare(content, stage);
  }
  ~ScratchInput() { closeScratchInput(st.files, dir, ownsDir_); }
  ScratchInput(const ScratchInput&) = delete;
  ScratchInput& operator=(const ScratchInput&) = delete;

  int openIndex() {  // LineIndexOpen's status
    return openStatus = exitCode(LineIndexOpen(st.files.lineIndex, st.files.workPath));
  }
  int scan() { return scanStatus = State::scan(st.files); }

  std::filesystem::path dir;
  std::filesystem::path inputFile;
  int openStatus = -1;  // -1 until the stage ran
  int scanStatus = -1;
  State st;

 private:
  bool ownsDir_ = false;
  void prepare(const std::string& content, Stage stage) {
    inputFile = openScratchInput(st.files, dir, content);
    if (stage >= kIndexOpen) openIndex();
    if (stage >= kScanned && openStatus == 0) scan();
  }
};

}  // namespace ac::testing
