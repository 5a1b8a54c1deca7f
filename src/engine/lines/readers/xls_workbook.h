// Legacy workbooks (.xls, BIFF5 and BIFF8) through FreeXL.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/lines/readers/workbook.h"

namespace ac {

// FreeXL opens by path: the reader first checks that `path` still names the
// file the run opened as `input`.
Result openXlsWorkbook(FileIo& io, const std::string& path, FILE* input, std::unique_ptr<Workbook>& out);

}  // namespace ac
