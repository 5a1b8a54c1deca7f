// Workbooks (.xlsx and .xlsm, .ods, .xls) as the rows of text the sheet
// shows: what the reader of each format gives the run, which writes a sheet
// once into a text file and converts that as a delimited file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/outcome.h"
#include "engine/lines/readers/input_reader.h"

namespace ac {

struct SheetInfo {
  std::string name;
  bool visible = true;  // hidden and very hidden sheets are not chosen on their own
};

// One row of a sheet as it shows: cells[0] is column A, an empty string a
// cell with no value; trailing empty cells are dropped. A cell's text is
// UTF-8 and may still hold line ends (the text writer makes them blanks).
struct SheetRow {
  uint64_t number = 0;  // 1-based; rows with nothing in them are not given
  std::vector<std::string> cells;
};

// Takes a sheet's rows in order; false stops the read (it ends kCancelled).
using RowSink = std::function<bool(const SheetRow&)>;

class Workbook {
 public:
  virtual ~Workbook() = default;
  virtual InputFormat format() const = 0;
  // In the workbook's order.
  virtual const std::vector<SheetInfo>& sheets() const = 0;
  // Sheet `index` (0-based) read row by row into `sink`: kDone; kCancelled
  // when the sink stopped it; kInputUnusable with the reason ("the workbook
  // cannot be read: ...") for a damaged or over-large part.
  virtual Result readSheet(size_t index, const RowSink& sink) = 0;
};

// The workbook the run opened as `input`, found at `path`, of the `format`
// probeInputFormat found (kXlsx, kOds or kXls): kDone and `out` set, or
// kInputUnusable with the reason. The file is read through `io`.
Result openWorkbook(FileIo& io, const std::string& path, FILE* input, InputFormat format,
                    std::unique_ptr<Workbook>& out);

// Why a file that is a container is not read (kEncryptedWorkbook,
// kOtherContainer): exit 8 with this text; empty for the other formats.
const char* containerRefusal(InputFormat format);

}  // namespace ac
