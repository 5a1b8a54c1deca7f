// One conversion run in steps, for both programs: open the files, scan the
// input, prepare the setup (the caller supplies it: the screens, or a saved
// template), convert, and close, removing an incomplete import file. Each
// program calls the steps in its own order; the batch run of a saved
// template is here whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/convert/convert.h"
#include "engine/core/conversion_setup.h"
#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/run/run_files.h"
#include "engine/store/template_session.h"

namespace ac {

// The full-screen program's start-up: the input opened, the output and the
// log created, the name tables loaded (their messages in the log) and the
// line index opened. kDone or the first step's failure, with its reason.
Result openRunFiles(RunFiles& files);
// The line index's spill file in the work directory: kDone or
// kLineIndexFailed.
Result openLineIndex(RunFiles& files);
// The input scanned into the line index (see scanLines), a cut input's log
// line going to `log` (the run's log when not given); the name tables of a
// UTF-8 file lose their byte-order marks.
Result scanInput(RunFiles& files, Progress& progress, Cancellation& cancel);
Result scanInput(RunFiles& files, FILE* log, Progress& progress, Cancellation& cancel);
// The setup's lines converted to `output` (see convertLines), which is
// closed. When it is the run's own output stream and the import file is
// incomplete (any outcome but kDone and kLogFailed), what was opened is
// emptied and its name removed where it is a regular file that still names
// it (a link's target is left empty; a device or a FIFO as it is): the host
// must find no partial import file. `limit`, when given, stops the
// conversion after that many records (see RecordLimit).
Result convertInput(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, Progress& progress,
                    Cancellation& cancel, RecordLimit* limit = nullptr);
// Closes everything (closeRunFiles); kLogFailed when the log's last write
// failed on close.
Result closeRun(RunFiles& files);

// The long steps of a batch run report by name as well.
class JobProgress : public Progress, public Cancellation {
 public:
  // The next long step begins: "reading workbook", "scanning", "checking" or
  // "converting".
  virtual void step(const char* name) = 0;
};

struct TemplateJob {
  std::string paramFile;
  // As the store holds names (compared without regard to the case of A to Z);
  // none for a name that no stored template can have.
  std::optional<std::string> templateName;
  // The sheet of a workbook input: a sheet's name or its number (1-based);
  // empty: the first visible sheet that holds data. Given for a text file, it
  // ends the run with kBadParameters.
  std::string sheet;
  // A preview: the records go to the stream this opens (null when it cannot)
  // and the log's lines to `messages`; no file is created, emptied or written.
  // Only the first `previewRecords` records are converted, and only the
  // pass's entries for the lines up to the last of them are written.
  std::function<FILE*()> openPreview;
  FILE* messages = nullptr;
  int64_t previewRecords = INT64_MAX;
  // A delimited file's pass on its own before the conversion, as the screens
  // run it, rather than in the conversion's read: what the one read is held to.
  bool separatePass = false;
  // Converts with a template that does not fit the file: fields by number,
  // columns by position.
  bool anyLayout = false;
  // What the run says on its way that is no failure (a header line that does
  // not split).
  std::function<void(const std::string&)> notice;
  // Every file call of the run, for tests that fail them (the system's when null).
  FileIo* io = nullptr;
};

// A saved template over the parameter file's input, as the full-screen
// program converts when that template is picked and every screen accepted.
// The template is looked up, the input scanned and the template's fit checked
// (kTemplateMisfit, its reason the clause that failed) before the output and
// the log are touched; the log's lines of those steps are written once it
// exists. A workbook is read into its sheet's text before all that, and the
// run is a delimited run over that text; its failures leave the output and
// the log untouched.
// Failures carry the file they concern as their reason.
Result runTemplateJob(const TemplateJob& job, JobProgress& progress);

}  // namespace ac
