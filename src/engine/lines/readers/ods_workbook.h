// OpenDocument spreadsheets (.ods): content.xml read once at open for its
// tables' names and visibility, then streamed again for the table read.
#pragma once

#include <memory>

#include "engine/lines/readers/workbook.h"
#include "engine/lines/readers/zip_archive.h"

namespace ac {

inline constexpr const char* kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The archive's mimetype entry names an OpenDocument spreadsheet.
bool isOdsArchive(const ZipArchive& archive);

// The spreadsheet in `archive`: kDone and `out` set, or kInputUnusable with the reason.
Result openOdsWorkbook(std::unique_ptr<ZipArchive> archive, std::unique_ptr<Workbook>& out);

}  // namespace ac
