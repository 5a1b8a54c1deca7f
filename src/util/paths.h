// File names on a file system that distinguishes case. The program keeps
// names upper-cased for the screen but reaches every file by the name as
// written; an existing file whose exact name is missing is found by matching
// each path component without regard to case.
#pragma once

#include <string>

namespace ac {

// dir + "/" + name, unless dir is empty or already ends with a separator.
std::string joinPath(const std::string& dir, const std::string& name);
// The path of an existing file or directory: `path` itself when it exists,
// else the first case-insensitive match of each component; `path` unchanged
// when nothing matches (the open then fails as it should).
std::string resolveExisting(const std::string& path);
// For a file to be created: the directory part resolved as above, the last
// component kept as written.
std::string resolveForCreate(const std::string& path);

}  // namespace ac
