// Whole files for tests: written, read back, and the bundled examples.
#pragma once

#include <filesystem>
#include <string>

namespace ac::testing {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& bytes);
std::string readFile(const fs::path& p);
// A file of the bundled examples folder.
std::string exampleFile(const std::string& name);

}  // namespace ac::testing
