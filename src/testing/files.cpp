/*
 * Reads and writes whole files as raw bytes, with no newline translation; a file that cannot be
 * opened reads as an empty string.
 */
#include "testing/files.h"

#include <fstream>
#include <sstream>

namespace ac::testing {

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string readStream(FILE* f) {
  // A stream that was just written must be flushed or repositioned before it is read.
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  return s;
}

std::string readAndClose(FILE* f) {
  std::string s = readStream(f);
  std::fclose(f);
  return s;
}

std::string exampleFile(const std::string& name) {
  return readFile(fs::path(ASCIICONV_SOURCE_DIR) / "examples" / name);
}

}  // namespace ac::testing
