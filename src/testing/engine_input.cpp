#include "testing/engine_input.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "engine/line_index.h"
#include "engine/scan.h"
#include "util/text.h"

namespace ac::testing {

namespace fs = std::filesystem;

namespace {

fs::path makeScratchDir() {
  std::string templ = (fs::temp_directory_path() / "asciiconv-fx-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
  return templ;
}

}  // namespace

std::string makeLines(int32_t count, const std::function<std::string(int32_t)>& line,
                      const std::string& end) {
  std::string out;
  for (int32_t n = 1; n <= count; ++n) out += line(n) + end;
  return out;
}

EngineInput::EngineInput(const std::string& content, Stage stage) : dir(makeScratchDir()), ownsDir_(true) {
  prepare(content, stage);
}

EngineInput::EngineInput(const std::string& content, const EngineInput& beside, Stage stage)
    : dir(beside.dir) {
  prepare(content, stage);
}

void EngineInput::prepare(const std::string& content, Stage stage) {
  // A name of its own, so runs sharing the folder keep their inputs apart.
  std::string templ = (dir / "input-XXXXXX").string();
  int fd = ::mkstemp(templ.data());
  if (fd < 0) throw std::runtime_error("cannot make an input file");
  ::close(fd);
  inputFile = templ;
  std::ofstream(inputFile, std::ios::binary) << content;

  RunFiles& f = st.files;
  f.inputPath = inputFile.string();
  f.inputFileName = upperAscii(f.inputPath);
  f.workPath = dir.string();
  f.workDirectory = upperAscii(f.workPath);
  f.inputStream = std::fopen(f.inputPath.c_str(), "rb");
  if (!f.inputStream) throw std::runtime_error("cannot open the input file");

  if (stage >= kIndexOpen) openIndex();
  if (stage >= kScanned && openStatus == 0) scan();
}

int EngineInput::openIndex() { return openStatus = exitCode(LineIndexOpen(st.files)); }

int EngineInput::scan() {
  QuietProgress quiet;
  NeverCancelled goOn;
  return scanStatus = exitCode(scanLines(st.files, st.files.inputStream, quiet, goOn).outcome);
}

EngineInput::~EngineInput() {
  LineIndexClose(st.files);
  if (st.files.inputStream) std::fclose(st.files.inputStream);
  st.files.inputStream = nullptr;
  if (ownsDir_) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace ac::testing
