// A ProgramState on a virtual console over an input file in a scratch
// folder, which is also the work directory; by default the line index is open
// and the file scanned, as the main menu finds it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screen/virtual_console.h"
#include "state/flow_result.h"
#include "state/program_state.h"
#include "testing/engine_input.h"

namespace ac::testing {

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
  int scan();       // the exit code of ScanInputFile's outcome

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

// A test of one screen over a scanned input file, driven by key scripts;
// `underTest` runs the screen.
class KeyScriptTest : public ::testing::Test {
 protected:
  virtual FlowResult underTest() = 0;

  // A fresh input file with this content (the one before is gone).
  void open(const std::string& content);
  ProgramState& st() { return fx->st; }
  VirtualConsole& con() { return fx->con; }

  FlowResult run(const std::vector<int>& keys);
  // Runs until the script is used up: the screen is then as it waits for the
  // next key.
  void runDry(const std::vector<int>& keys);

  // `t` as Template Selection leaves it: the one template, loaded and chosen.
  void useTemplate(const TemplateEntry& t);

  std::vector<std::string> fieldNames();  // of the input field list
  std::vector<int32_t> skippedLines();    // line numbers
  std::string status();                   // the status field

  std::unique_ptr<InputFixture> fx;
};

}  // namespace ac::testing
