#include "engine/run/run_files.h"

namespace ac {

RunFiles::~RunFiles() { closeRunFiles(*this); }

void closeRunFiles(RunFiles& files) {
  // A workbook's text file goes with the index's input it is.
  closeWorkbookInput(files);
  LineIndexClose(files.lineIndex);
  for (FILE** f : {&files.lineIndex.input, &files.outputStream, &files.logStream}) {
    if (*f) files.io->close(*f);
    *f = nullptr;
  }
}

}  // namespace ac
