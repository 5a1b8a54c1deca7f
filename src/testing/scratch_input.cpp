/*
 * Builds what an engine test starts from: a folder of its own, an input file in it, and field
 * matches set directly in a ConversionSetup without going through the screens. A folder or file
 * that cannot be made throws, so the test stops there.
 */
#include "testing/scratch_input.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/core/records.h"

namespace ac::testing {

namespace fs = std::filesystem;

fs::path makeScratchDir() {
  std::string templ = (fs::temp_directory_path() / "asciiconv-fx-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot make a scratch folder");
  return templ;
}

fs::path writeScratchInput(const fs::path& dir, const std::string& content) {
  // A name of its own, so runs sharing the folder keep their inputs apart.
  std::string templ = (dir / "input-XXXXXX").string();
  int fd = ::mkstemp(templ.data());
  if (fd < 0) throw std::runtime_error("cannot make an input file");
  ::close(fd);
  const fs::path inputFile = templ;
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(inputFile, std::ios::binary) << content;
  return inputFile;
}

void matchTo(ConversionSetup& setup, int field, std::initializer_list<int> targets, int16_t formatCode) {
  InputField* f = setup.inputFieldList.itemAt(field);
  if (!f) throw std::logic_error("no input field " + std::to_string(field));
  for (int t : targets) {
    FieldMatchup* m = setup.matchupList.itemAt(t);
    m->inputFieldNumber = static_cast<int16_t>(field);
    // With several targets the field keeps the last one's kind, while matchCount grows by one for
    // each, on top of earlier calls.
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
  // Sets the target's side only; unlike matchTo, it leaves the field's kind and matchCount alone.
  for (auto [target, field] : matches)
    setup.matchupList.itemAt(target)->inputFieldNumber = static_cast<int16_t>(field);
}

std::string makeLines(int32_t count, const std::function<std::string(int32_t)>& line,
                      const std::string& end) {
  std::string out;
  for (int32_t n = 1; n <= count; ++n) out += line(n) + end;
  return out;
}

}  // namespace ac::testing
