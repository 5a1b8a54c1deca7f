#include "engine/lines/readers/xls_workbook.h"

namespace ac {

Result openXlsWorkbook(FileIo&, const std::string&, FILE*, std::unique_ptr<Workbook>&) {
  return {Outcome::kInputUnusable, "the workbook cannot be read: its format is not read yet"};
}

}  // namespace ac
