#include "engine/lines/readers/workbook.h"

#include "engine/lines/readers/xls_workbook.h"

namespace ac {

Result openWorkbook(FileIo& io, const std::string& path, FILE* input, InputFormat format,
                    std::unique_ptr<Workbook>& out) {
  if (format == InputFormat::kXls) return openXlsWorkbook(io, path, input, out);
  return {Outcome::kInputUnusable, "the workbook cannot be read: its format is not read yet"};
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
