// A ProgramState on a virtual console over an input file in a scratch
// folder, which is also the work directory; by default the line index is open
// and the file scanned, as the main menu finds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "frame/program_state.h"
#include "screen/virtual_console.h"

namespace ac::testing {

// `count` lines made by `line(n)` for n = 1 .. count, each followed by `end`.
std::string makeLines(int32_t count, const std::function<std::string(int32_t)>& line,
                      const std::string& end = "\r\n");

// A screen row for EXPECT_GRID: `width` glyphs of blanks with each text
// (UTF-8, as the grids show it) placed at its column.
std::string placeRow(std::initializer_list<std::pair<int, std::string>> texts, int width = 80);

class InputFixture {
 public:
  enum Stage { kFileOnly, kIndexOpen, kScanned };

  // A scratch folder of its own, removed at the end. The screen is set up;
  // `console` lets a test bring a VirtualConsole of its own kind.
  explicit InputFixture(const std::string& content, Stage stage = kScanned,
                        std::unique_ptr<VirtualConsole> console = nullptr);
  // A second run whose work directory is `beside`'s (its folder is not removed
  // by this one).
  InputFixture(const std::string& content, const InputFixture& beside, Stage stage = kScanned);
  ~InputFixture();
  InputFixture(const InputFixture&) = delete;
  InputFixture& operator=(const InputFixture&) = delete;

  int openIndex();  // LineIndexOpen's status
  int scan();       // ScanInputFile's status

  std::filesystem::path dir;
  std::filesystem::path inputFile;
  int openStatus = -1;  // -1 until the stage ran
  int scanStatus = -1;

 private:
  bool ownsDir_ = false;
  std::unique_ptr<VirtualConsole> console_;

 public:
  VirtualConsole& con;
  ProgramState st;

 private:
  void prepare(const std::string& content, Stage stage);
};

}  // namespace ac::testing
