// A workbook held in memory, for tests of what the run and the screens do
// with a workbook's sheets without a file format in between.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/lines/readers/workbook.h"

namespace ac::testing {

struct MemorySheet {
  SheetInfo info;
  std::vector<SheetRow> rows;
  // A read of this sheet fails with this reason after its rows (none: it ends well).
  std::string failure;
};

class MemoryWorkbook final : public Workbook {
 public:
  explicit MemoryWorkbook(std::vector<MemorySheet> sheets, InputFormat format = InputFormat::kXlsx)
      : format_(format), sheets_(std::move(sheets)) {
    for (const MemorySheet& s : sheets_) infos_.push_back(s.info);
  }
  InputFormat format() const override { return format_; }
  const std::vector<SheetInfo>& sheets() const override { return infos_; }
  Result readSheet(size_t index, const RowSink& sink) override {
    const MemorySheet& s = sheets_.at(index);
    for (const SheetRow& row : s.rows)
      if (!sink(row)) return {Outcome::kCancelled, ""};
    if (!s.failure.empty()) return {Outcome::kInputUnusable, s.failure};
    return {};
  }

 private:
  InputFormat format_;
  std::vector<MemorySheet> sheets_;
  std::vector<SheetInfo> infos_;
};

}  // namespace ac::testing
