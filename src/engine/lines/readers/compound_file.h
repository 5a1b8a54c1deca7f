// The names an OLE2 compound file holds at its top level, read from its
// directory, which tells a legacy workbook (a Workbook or Book stream) and
// an encrypted one (EncryptedPackage) from any other document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_io.h"

namespace ac {

// The top-level entries of the compound file open as `fd` (ASCII names as
// they are, other characters as '?'): none when it is no readable compound
// file; `readFailed` then says a read of the file failed.
std::optional<std::vector<std::string>> compoundFileEntries(FileIo& io, int fd, bool* readFailed = nullptr);

}  // namespace ac
