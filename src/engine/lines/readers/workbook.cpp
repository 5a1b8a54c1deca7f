/*
 * Turns an input file whose format is already known into an open Workbook, or into the reason it
 * is refused. Formats that are not workbooks are turned away first. An .xls file goes straight to
 * its own reader, while the others are opened as a zip archive, which is then handed over to the
 * .xlsx or .ods reader.
 */
#include "engine/lines/readers/workbook.h"

#include "engine/lines/readers/ods_workbook.h"
#include "engine/lines/readers/xls_workbook.h"
#include "engine/lines/readers/xlsx_workbook.h"
#include "engine/lines/readers/zip_archive.h"

namespace ac {

Result openWorkbook(FileIo& io, const std::string& path, FILE* input, InputFormat format,
                    std::unique_ptr<Workbook>& out) {
  if (!isWorkbook(format)) {
    const char* refusal = containerRefusal(format);
    // containerRefusal never returns null, so its first character can be tested directly.
    return {Outcome::kInputUnusable, *refusal ? refusal : unreadable("it is not a workbook")};
  }
  if (format == InputFormat::kXls) return openXlsWorkbook(io, path, input, out);
  if (!input) return {Outcome::kInputUnusable, unreadable("it is not open")};
  std::string error;
  bool readFailed = false;
  std::unique_ptr<ZipArchive> archive = ZipArchive::open(io, ::fileno(input), error, &readFailed);
  if (!archive)
    return {Outcome::kInputUnusable,
            unreadable((readFailed ? "its file could not be read (" : "the archive is damaged (") + error + ")")};
  // Every other format isWorkbook accepts falls through to the .ods reader, so a new one needs its
  // own branch here.
  if (format == InputFormat::kXlsx) return openXlsxWorkbook(std::move(archive), out);
  return openOdsWorkbook(std::move(archive), out);
}

const char* containerRefusal(InputFormat format) {
  switch (format) {
    case InputFormat::kEncryptedWorkbook:
      return "the workbook is protected by a password";
    case InputFormat::kOtherContainer:
      return "the input file is an archive or a document, not a workbook this program reads";
    default:
      return "";
  }
}

}  // namespace ac
