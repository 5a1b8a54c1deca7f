// Whole files for tests: written, read back, and the bundled examples.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace ac::testing {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& bytes);
std::string readFile(const fs::path& p);
// Everything written to `f`, read back from its start; the stream stays open.
std::string readStream(FILE* f);
// The same, and the stream closed.
std::string readAndClose(FILE* f);
// A file of the bundled examples folder.
std::string exampleFile(const std::string& name);

}  // namespace ac::testing
