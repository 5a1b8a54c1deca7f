/*
 * Puts test content into a real file and brings the engine's state over it up to the stage asked
 * for. The file comes first, then the line index over the same folder, and the scan follows only
 * when the index opened with status 0. The exit codes are kept for the test to look at. Cleanup
 * runs the other way: index, input stream, then the folder if this run owns it.
 */
#include "testing/engine_input.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/core/records.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "engine/run/job.h"
#include "util/text.h"

namespace ac::testing {

namespace fs = std::filesystem;

fs::path makeScratchDir() {
  std::string templ = (fs::temp_directory_path() / "asciiconv-fx-XXXXXX").string();
  // mkdtemp replaces the X's inside `templ` itself, so the string holds the real name afterwards.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
  return templ;
}

fs::path openScratchInput(RunFiles& files, const fs::path& dir, const std::string& content) {
  // A name of its own, so runs sharing the folder keep their inputs apart.
  std::string templ = (dir / "input-XXXXXX").string();
  // mkstemp creates the file, which reserves its name; the descriptor is not needed, as the
  // content is written by path.
  int fd = ::mkstemp(templ.data());
  if (fd < 0) throw std::runtime_error("cannot make an input file");
  ::close(fd);
  const fs::path inputFile = templ;
  // The temporary stream is destroyed at the end of this statement, so its bytes are flushed
  // before fopen below reads the file.
  std::ofstream(inputFile, std::ios::binary) << content;

  files.inputPath = inputFile.string();
  files.inputFileName = upperAscii(files.inputPath);
  files.workPath = dir.string();
  files.workDirectory = upperAscii(files.workPath);
  files.lineIndex.input = std::fopen(files.inputPath.c_str(), "rb");
  if (!files.lineIndex.input) throw std::runtime_error("cannot open the input file");
  return inputFile;
}

void matchTo(ConversionSetup& setup, int field, std::initializer_list<int> targets, int16_t formatCode) {
  InputField* f = setup.inputFieldList.itemAt(field);
  if (!f) throw std::logic_error("no input field " + std::to_string(field));
  for (int t : targets) {
    FieldMatchup* m = setup.matchupList.itemAt(t);
    m->inputFieldNumber = static_cast<int16_t>(field);
    // With several targets the last one decides the kind while the count adds up: {2, 5} leaves
    // the kind of matchup 5 and raises matchCount by 2.
    f->kind = m->kind;
    ++f->matchCount;
  }
  f->formatChosen = formatCode != 0;
  f->formatCode = formatCode;
}

void matchFields(ConversionSetup& setup, int count, const std::vector<std::pair<int, int>>& matches) {
  buildFreshMatchups(setup.matchupList);
  for (int i = 1; i <= count; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
    f.number = static_cast<int16_t>(i);
    setup.inputFieldList.append(f);
  }
  for (auto [target, field] : matches)
    setup.matchupList.itemAt(target)->inputFieldNumber = static_cast<int16_t>(field);
}

std::string makeLines(int32_t count, const std::function<std::string(int32_t)>& line,
                      const std::string& end) {
  std::string out;
  for (int32_t n = 1; n <= count; ++n) out += line(n) + end;
  return out;
}

EngineInput::EngineInput(const std::string& content, Stage stage) : dir(makeScratchDir()), ownsDir_(true) {
  prepare(content, stage);
}

// ownsDir_ keeps its default of false, so the folder goes with its owner and `beside` has to
// outlive this object.
EngineInput::EngineInput(const std::string& content, const EngineInput& beside, Stage stage)
    : dir(beside.dir) {
  prepare(content, stage);
}

void EngineInput::prepare(const std::string& content, Stage stage) {
  inputFile = openScratchInput(st.files, dir, content);
  if (stage >= kIndexOpen) openIndex();
  if (stage >= kScanned && openStatus == 0) scan();
}

int EngineInput::openIndex() {
  return openStatus = exitCode(LineIndexOpen(st.files.lineIndex, st.files.workPath));
}

int EngineInput::scan() {
  QuietProgress quiet;
  NeverCancelled goOn;
  return scanStatus = exitCode(scanInput(st.files, quiet, goOn).outcome);
}

void closeScratchInput(RunFiles& files, const fs::path& dir, bool ownsDir) {
  LineIndexClose(files.lineIndex);
  if (files.lineIndex.input) std::fclose(files.lineIndex.input);
  // Cleared so that a second call does not close the stream again.
  files.lineIndex.input = nullptr;
  if (ownsDir) {
    std::error_code ec;
    // The error_code form reports a failed removal in `ec` instead of throwing, which matters
    // because destructors call this.
    fs::remove_all(dir, ec);
  }
}

EngineInput::~EngineInput() { closeScratchInput(st.files, dir, ownsDir_); }

}  // namespace ac::testing
