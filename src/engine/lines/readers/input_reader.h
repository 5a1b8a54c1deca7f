// How an input file's bytes become the lines the scan enters in the line
// index. The reader is chosen by what the file holds, never by its name: the
// host names the file it hands over as it likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"

namespace ac {

enum class InputFormat {
  kText,               // lines of text, scanned as they are
  kXlsx,               // a zip holding xl/workbook.xml (.xlsx, .xlsm)
  kOds,                // a zip whose mimetype is an OpenDocument spreadsheet
  kXls,                // an OLE2 file holding a Workbook or Book stream
  kEncryptedWorkbook,  // an OLE2 file holding EncryptedPackage
  kOtherContainer,     // any other zip or OLE2 file: refused, never read as text
};

// A workbook the run reads into text before the scan.
constexpr bool isWorkbook(InputFormat f) {
  return f == InputFormat::kXlsx || f == InputFormat::kOds || f == InputFormat::kXls;
}

// How many of a file's first bytes tell text from a container.
inline constexpr size_t kFormatProbeBytes = 8;

// What a file's first bytes alone tell (its first kFormatProbeBytes bytes,
// or all of a shorter file): kText, or kOtherContainer for a zip archive or
// an OLE2 file, which only a look inside tells apart.
InputFormat detectInputFormat(std::string_view head);

// The format of the file open as `input`, from its first bytes and, for a
// zip archive or an OLE2 file, the parts it holds; its stream is left as it
// was. `readFailed` says a read failed: a file whose first bytes cannot be
// read is taken as text (so the scan meets the failure itself), a container
// whose inside cannot be read as kOtherContainer.
InputFormat probeInputFormat(FileIo& io, FILE* input, bool* readFailed = nullptr);

// The index's input, text (a workbook's is its sheet's text), read into its
// lines by the scan, with the scan's results (see scanLines). A failed read
// of the first bytes is the scan's read error.
Result readInputLines(LineIndex& ix, Progress& progress, Cancellation& cancel,
                      int32_t lineLimit = kMaxLineCount, size_t blockBytes = kScanBlockBytes,
                      FILE* log = nullptr);

}  // namespace ac
