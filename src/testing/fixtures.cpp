/*
 * Builds complete runs of the screens on a virtual console and drives them with key scripts. A
 * fixture writes the input file, sets up the screen, then opens the index and scans, stopping at
 * the stage asked for or when the index does not open. The key script tests hold one fixture at a
 * time, queue keys on its console, run the screen and read the resulting state back.
 */
#include "testing/fixtures.h"

#include <vector>

#include "engine/lines/line_index.h"
#include "frame/scan_box.h"
#include "testing/screen_grid.h"

namespace ac::testing {

namespace {

std::unique_ptr<VirtualConsole> orDefault(std::unique_ptr<VirtualConsole> c) {
  return c ? std::move(c) : std::make_unique<VirtualConsole>();
}

}  // namespace

std::string placeRow(std::initializer_list<std::pair<int, std::string>> texts, int width) {
  std::vector<std::string> cells(static_cast<size_t>(width), " ");
  for (const auto& [column, text] : texts) {
    int c = column;
    for (size_t i = 0; i < text.size(); ++c) {
      // Continuation bytes (10xxxxxx) stay with their lead byte, so the two bytes C3 A9 fill one
      // cell.
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
      // Glyphs outside the row are dropped but still take a column: "abc" at column -1 leaves "b"
      // in cell 0 and "c" in cell 1.
      if (c >= 0 && c < width) cells[static_cast<size_t>(c)] = text.substr(i, n);
      i += n;
    }
  }
  std::string out;
  for (const auto& g : cells) out += g;
  return out;
}

// `con` refers to *console_ and `st` is built on `con`, so the members must stay declared in that
// order.
InputFixture::InputFixture(const std::string& content, Stage stage, std::unique_ptr<VirtualConsole> console)
    : dir(makeScratchDir()),
      ownsDir_(true),
      console_(orDefault(std::move(console))),
      con(*console_),
      st(con) {
  prepare(content, stage);
}

InputFixture::InputFixture(const std::string& content, const InputFixture& beside, Stage stage)
    : dir(beside.dir), console_(std::make_unique<VirtualConsole>()), con(*console_), st(con) {
  prepare(content, stage);
}

void InputFixture::prepare(const std::string& content, Stage stage) {
  inputFile = openScratchInput(st.files, dir, content);
  st.screen.setup();

  if (stage >= kIndexOpen) openIndex();
  if (stage >= kScanned && openStatus == 0) scan();
}

int InputFixture::openIndex() {
  return openStatus = exitCode(LineIndexOpen(st.files.lineIndex, st.files.workPath));
}

int InputFixture::scan() { return scanStatus = exitCode(ScanInputFile(st)); }

InputFixture::~InputFixture() { closeScratchInput(st.files, dir, ownsDir_); }

void KeyScriptTest::open(const std::string& content) {
  // The new fixture is complete before the old one is destroyed. A failing ASSERT below returns
  // from this function only; the calling test goes on.
  fx = std::make_unique<InputFixture>(content);
  ASSERT_EQ(fx->scanStatus, 0);
}

FlowResult KeyScriptTest::run(const std::vector<int>& keys) {
  for (int k : keys) con().pushKey(k);
  return underTest();
}

void KeyScriptTest::runDry(const std::vector<int>& keys) {
  for (int k : keys) con().pushKey(k);
  // A screen that returns before it has asked for one key too many fails the test here.
  EXPECT_THROW(underTest(), KeyScriptExhausted);
}

void KeyScriptTest::useTemplate(const TemplateEntry& t) {
  st().templates.templateDirectory.append(t);
  // Both values are set to 1 whatever the directory held, so this fits a directory that was empty
  // before.
  st().templates.templateLoaded = 1;
  st().templates.selectedTemplate = 1;
}

std::vector<std::string> KeyScriptTest::fieldNames() {
  std::vector<std::string> out;
  for (const InputField& f : st().setup.inputFieldList) out.push_back(f.name);
  return out;
}

std::vector<int32_t> KeyScriptTest::skippedLines() {
  std::vector<int32_t> out;
  for (int32_t n = 1; n <= st().files.lineIndex.lineCount; ++n)
    if (LineIndexGet(st().files.lineIndex, n)->skip) out.push_back(n);
  return out;
}

std::string KeyScriptTest::status() { return rowText(con(), 2, 19, 60); }

}  // namespace ac::testing
