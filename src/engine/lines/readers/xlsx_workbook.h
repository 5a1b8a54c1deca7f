// Office Open XML workbooks (.xlsx, .xlsm): the workbook part's sheets, the
// shared strings and the styles' number formats read at open; a sheet's
// part streamed row by row when it is read.
#pragma once

#include <memory>

#include "engine/lines/readers/workbook.h"
#include "engine/lines/readers/zip_archive.h"

namespace ac {

// The workbook in `archive`: kDone and `out` set, or kInputUnusable with the reason.
Result openXlsxWorkbook(std::unique_ptr<ZipArchive> archive, std::unique_ptr<Workbook>& out);

// A zip archive is an Office Open XML workbook when it holds this part.
inline constexpr const char* kXlsxWorkbookPart = "xl/workbook.xml";

}  // namespace ac
