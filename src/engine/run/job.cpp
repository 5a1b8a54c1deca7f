#include "engine/run/job.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"
#include "engine/convert/pass_convert.h"
#include "engine/core/charset.h"
#include "engine/fields/template_fit.h"
#include "engine/lines/readers/input_reader.h"
#include "engine/run/parameters.h"
#include "engine/run/template_apply.h"
#include "engine/run/workbook_input.h"
#include "engine/store/store.h"
#include "util/paths.h"

namespace ac {

// The log must be created before the name tables are loaded, because their loading is given
// logStream to write to.
Result openRunFiles(RunFiles& files) {
  Result r = openInputFile(files);
  if (r.ok()) r = createOutputAndLog(files);
  if (r.ok()) r = loadNameTables(files, files.logStream);
  if (r.ok()) r = openLineIndex(files);
  return r;
}

// The reason is left empty, so a caller that wants to show a path adds it, as runTemplateJob does
// with workPath.
Result openLineIndex(RunFiles& files) { return {LineIndexOpen(files.lineIndex, files.workPath), ""}; }

Result scanInput(RunFiles& files, Progress& progress, Cancellation& cancel) {
  return scanInput(files, files.logStream, progress, cancel);
}

Result scanInput(RunFiles& files, FILE* log, Progress& progress, Cancellation& cancel) {
  Result r = readInputLines(files.lineIndex, progress, cancel, kMaxLineCount, kScanBlockBytes, log);
  if (files.lineIndex.charset == Charset::kUtf8)
    for (ItemList<std::string>* table : {&files.separators, &files.suffixes, &files.salutations})
      dropByteOrderMark(*table);
  return r;
}

namespace {

// The workbook is watched as the text's lines are: a conversion that ends
// with the workbook changed under it is a failed one.
Result checkWorkbook(RunFiles& files, FILE* log, Result r) {
  if (!r.ok() || workbookUnchanged(files)) return r;
  files.lineIndex.inputChanged = true;
  const Result fault = LineIndexFault(files.lineIndex, log, files.lineIndex.lineCount);
  return fault.ok() ? Result{Outcome::kInputChanged, "Input file has changed"} : fault;
}

// The import file as the run opened it, kept past the conversion's close of
// its stream: the output line may name a link, a device or a FIFO, or a file
// put in its place meanwhile, and none of these is the run's to remove.
struct KeptOutput {
  int fd = -1;
  bool known = false;
  struct stat opened {};
};

// The descriptor and what it opened, before the conversion begins: kDone,
// or the output's failure, as a run that could not undo its import file
// must not begin writing one.
Result keepOutput(FileIo& io, FILE* output, KeptOutput& k) {
  const int fd = ::fileno(output);
  errno = 0;
  k.fd = io.fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (k.fd >= 0) k.known = io.fstat(k.fd, &k.opened) == 0;
  if (k.known) return {};
  const int error = errno != 0 ? errno : EIO;
  if (k.fd < 0) k.known = io.fstat(fd, &k.opened) == 0;
  return {Outcome::kOutputFailed, std::strerror(error)};
}

// False when the descriptor was open and failed to close.
bool releaseOutput(FileIo& io, KeptOutput& k) {
  return k.fd < 0 || io.close(std::exchange(k.fd, -1)) == 0;
}

// A failed run leaves no import file: what it opened is emptied through its
// own descriptor (a device or a FIFO refuses, and is left as it is), and the
// name removed only while it is a regular file that still names that file,
// so a link's target is left empty and the link itself stays.
void discardOutput(FileIo& io, KeptOutput& k, const std::string& outputPath) {
  if (k.fd >= 0) {
    io.ftruncate(k.fd, 0);
    if (!k.known) k.known = io.fstat(k.fd, &k.opened) == 0;
  }
  struct stat named {};
  const std::string path = resolveForCreate(outputPath);
  if (k.known && S_ISREG(k.opened.st_mode) && io.lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
      named.st_dev == k.opened.st_dev && named.st_ino == k.opened.st_ino)
    io.unlink(path.c_str());
  releaseOutput(io, k);
}

// The end of a run that kept its import file: a failed run's discarded; a
// whole one's descriptor closed, and a failure of that close is the
// output's, as the stream's close is.
Result endOutput(FileIo& io, KeptOutput& k, const std::string& outputPath, Result r, bool failed) {
  if (!failed) {
    errno = 0;
    if (!releaseOutput(io, k) && (r.ok() || r.outcome == Outcome::kLogFailed)) {
      r = {Outcome::kOutputFailed, std::strerror(errno != 0 ? errno : EIO)};
      failed = true;
    }
  }
  if (failed) discardOutput(io, k, outputPath);
  return r;
}

}  // namespace

Result convertInput(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, Progress& progress,
                    Cancellation& cancel, RecordLimit* limit) {
  const bool ownOutput = output == files.outputStream;
  KeptOutput kept;
  Result r;
  if (ownOutput) {
    files.outputStream = nullptr;  // the conversion closes it
    r = keepOutput(*files.io, output, kept);
  }
  const ParseContext context{files.nameTables(), files.runDate};
  if (r.ok())
    r = checkWorkbook(files, log,
                      convertLines(files.lineIndex, context, setup, ImportOutput{output, log, *files.io, limit},
                                   progress, cancel));
  else
    files.io->close(output);
  if (!ownOutput) return r;
  return endOutput(*files.io, kept, files.outputPath, r, !r.ok() && r.outcome != Outcome::kLogFailed);
}

namespace {

// The delimited pass's work done in the conversion's read of the file; the
// import file is left as convertInput leaves it, or as a failed pass does.
Result passAndConvertInput(RunFiles& files, ConversionSetup& setup, Progress& progress,
                           Cancellation& cancel) {
  FILE* output = std::exchange(files.outputStream, nullptr);  // closed either way
  KeptOutput kept;
  Result r = keepOutput(*files.io, output, kept);
  const ParseContext context{files.nameTables(), files.runDate};
  bool conversionBegun = false;
  if (r.ok())
    r = checkWorkbook(files, files.logStream,
                      passAndConvert(files.lineIndex, context, setup,
                                     ImportOutput{output, files.logStream, *files.io}, files.workPath, progress,
                                     cancel, conversionBegun));
  else
    files.io->close(output);
  // A failed pass leaves the import file empty, as the start made it.
  return endOutput(*files.io, kept, files.outputPath, r,
                   (conversionBegun && !r.ok() && r.outcome != Outcome::kLogFailed) ||
                       r.outcome == Outcome::kCancelled || r.outcome == Outcome::kOutputFailed);
}

// A preview's log text, held back while it runs: the pass's entries are
// written only for the lines up to the last record converted, which the
// conversion finds, and the conversion's follow them.
struct PreviewLogs {
  FileIo& io;
  std::string passLeft, conversionLeft;
  FILE* pass;
  FILE* conversion;
  const HeldLogCloser passCloser, conversionCloser;
  LogEnds passEnds;
  RecordLimit limit;
  bool converting = false;  // the pass got through

  PreviewLogs(FileIo& fileIo, const std::string& workPath, int64_t records)
      : io(fileIo),
        pass(openHeldLog(io, workPath, passLeft)),
        conversion(openHeldLog(io, workPath, conversionLeft)),
        passCloser{io, pass, passLeft},
        conversionCloser{io, conversion, conversionLeft},
        limit{records} {}
  bool opened() const { return pass && conversion; }

  // Both written to `messages`: `r` unless a held file or the messages fail.
  Result writeTo(FILE* messages, Result r) {
    if (!opened()) return r;
    bool written = true;
    // Up to the last record written, when the conversion stopped short of the
    // file's end; else every entry (fewer records than asked for, a failed pass).
    const bool stoppedShort = limit.reached || (converting && r.outcome == Outcome::kCancelled);
    const uint64_t passBytes = stoppedShort ? passEnds.through(limit.lastLine) : UINT64_MAX;
    bool held = appendHeldLog(io, pass, messages, written, passBytes) == 0;
    held = appendHeldLog(io, conversion, messages, written) == 0 && held;
    if (!held && (r.ok() || r.outcome == Outcome::kLogFailed))
      return {Outcome::kLineIndexFailed, kHeldLogFailed};
    return checkLogWritten(io, messages, written, r);
  }
};

}  // namespace

Result closeRun(RunFiles& files) {
  Result r;
  if (FILE* log = files.logStream) {
    files.logStream = nullptr;
    if (!files.io->close(log)) r = {Outcome::kLogFailed, files.logPath};
  }
  closeRunFiles(files);
  return r;
}

namespace {

// The log's lines of the steps before the output and the log are created: a
// template that does not fit must leave them as they were.
class HeldLog {
 public:
  HeldLog() : stream_(open_memstream(&text_, &size_)) {}
  ~HeldLog() {
    if (stream_) std::fclose(stream_);
    std::free(text_);
  }
  HeldLog(const HeldLog&) = delete;
  HeldLog& operator=(const HeldLog&) = delete;
  FILE* stream() const { return stream_; }
  // The held lines appended to the log, once it exists.
  void writeTo(FileIo& io, FILE* log) {
    if (!stream_ || std::fflush(stream_) != 0) return;
    writeLogText(io, log, std::string_view(text_, size_));
  }

 private:
  char* text_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

}  // namespace

Result runTemplateJob(const TemplateJob& job, JobProgress& progress) {
  RunFiles files;
  if (job.io) files.setIo(*job.io);
  Result r = readParameterFile(files, job.paramFile.c_str());
  if (!r.ok())
    return {r.outcome, namingParameterFile(r.reason, job.paramFile)};
  r = openInputFile(files);
  if (!r.ok()) return {r.outcome, files.inputPath};
  // What the file holds decides how it is read, before anything is created.
  r = openInputWorkbook(files, job.sheet);
  if (!r.ok()) return r;
  if (!files.workbook && !job.sheet.empty())
    return {Outcome::kBadParameters, "--sheet names a sheet of a workbook; the input file " + files.inputPath +
                                         " is read as text"};

  // Looked up before the output and the log are touched: a wrong name leaves
  // an earlier import file as it was.
  ConversionSetup setup;
  TemplateSession ts;
  if (!job.templateName) return {Outcome::kTemplateMissing, ""};
  r = loadTemplateByName(ts, setup, files.programPath, job.templateName->c_str());
  if (!r.ok()) return r;
  TemplateEntry entry = *ts.templateDirectory.itemAt(ts.selectedTemplate);
  if (files.workbook) {
    if (entryKindRow(entry).values != LineValues::kSplit)
      return {Outcome::kInputUnusable, kColumnarTemplateOnWorkbook};
    entry = workbookTemplateEntry(entry);
  }
  // As the matchup screen refuses to go on: the import file would be empty.
  if (lastMatchedTarget(setup) == 0) return {Outcome::kInputUnusable, "the template matches no field"};

  // The file is scanned and the template's fit checked before the output and
  // the log are created; a preview creates neither.
  const bool preview = static_cast<bool>(job.openPreview);
  HeldLog held;
  FILE* log = preview ? job.messages : held.stream();
  r = loadNameTables(files, log);
  if (r.ok()) {
    r = openLineIndex(files);
    if (!r.ok()) r.reason = files.workPath;
  }
  // A preview's messages wait until it knows which lines its records took.
  std::optional<PreviewLogs> previewLogs;
  if (r.ok() && preview) {
    previewLogs.emplace(*files.io, files.workPath, job.previewRecords);
    if (!previewLogs->opened()) r = {Outcome::kLineIndexFailed, kHeldLogFailed};
  }
  if (r.ok() && files.workbook) {
    progress.step("reading workbook");
    r = readWorkbookSheet(files, files.workbook->sheet, progress, progress);
    // A workbook that cannot be read leaves the output and the log as they were.
    if (!r.ok()) {
      closeRunFiles(files);
      return r;
    }
  }
  if (r.ok()) {
    progress.step("scanning");
    r = scanInput(files, log, progress, progress);
  }
  if (r.ok()) {
    // As Template Selection leaves the setup, then the flow's screens accepted.
    applyTemplateEntry(entry, setup);
    progress.step("checking");
    r = prepareTemplateForm(files.lineIndex, setup, entry);
    if (r.ok() && setup.headerRecord != entry.headerRecord && job.notice)
      job.notice("the header record " + std::to_string(entry.headerRecord) +
                 " does not split: converted with no header record");
  }
  if (r.ok() && !job.anyLayout)
    if (std::optional<std::string> misfit = templateMisfit(files.lineIndex, setup, entry)) {
      if (files.workbook) *misfit += " (is it on another sheet? --sheet)";
      closeRunFiles(files);
      return {Outcome::kTemplateMisfit, *misfit};
    }
  if (!preview) {
    // Before, the output and the log were created first: their failures still
    // come before any other.
    Result created = createOutputAndLog(files);
    if (!created.ok() && created.reason.empty())
      created.reason = created.outcome == Outcome::kOutputFailed ? files.outputPath : files.logPath;
    if (!created.ok()) return created;
    log = files.logStream;
    held.writeTo(*files.io, log);
  }

  bool onePass = false;
  if (r.ok()) {
    onePass = !preview && !job.separatePass && entryKindRow(entry).oneRead;
    if (!onePass)
      r = prepareTemplatePass(files.lineIndex, setup, previewLogs ? previewLogs->pass : log, progress, progress,
                              previewLogs ? &previewLogs->passEnds : nullptr);
  }
  if (r.ok() && onePass) {
    progress.step("converting");
    r = passAndConvertInput(files, setup, progress, progress);
  } else if (r.ok()) {
    FILE* output = files.outputStream;
    if (preview && !(output = job.openPreview())) r = {Outcome::kOutputFailed, "standard output"};
    if (r.ok()) {
      progress.step("converting");
      if (previewLogs) previewLogs->converting = true;
      r = convertInput(files, setup, output, previewLogs ? previewLogs->conversion : log, progress, progress,
                       previewLogs ? &previewLogs->limit : nullptr);
    }
  }
  if (previewLogs) r = previewLogs->writeTo(log, r);
  if (r.outcome == Outcome::kCancelled && !preview) {
    // Ended before the conversion began: no import file is left (the
    // conversion removes its own).
    if (FILE* output = std::exchange(files.outputStream, nullptr)) {
      KeptOutput kept;
      keepOutput(*files.io, output, kept);
      files.io->close(output);
      discardOutput(*files.io, kept, files.outputPath);
    }
  }
  const Result closed = closeRun(files);
  return r.ok() ? closed : r;
}

}  // namespace ac
