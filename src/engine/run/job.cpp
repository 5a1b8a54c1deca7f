#include "engine/run/job.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"
#include "engine/convert/pass_convert.h"
#include "engine/core/charset.h"
#include "engine/lines/readers/input_reader.h"
#include "engine/run/parameters.h"
#include "engine/run/template_apply.h"
#include "engine/store/store.h"
#include "util/paths.h"

namespace ac {

Result openRunFiles(RunFiles& files) {
  Result r = openInputFile(files);
  if (r.ok()) r = createOutputAndLog(files);
  if (r.ok()) r = loadNameTables(files, files.logStream);
  if (r.ok()) r = openLineIndex(files);
  return r;
}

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
                    Cancellation& cancel) {
  const bool ownOutput = output == files.outputStream;
  KeptOutput kept;
  Result r;
  if (ownOutput) {
    files.outputStream = nullptr;  // the conversion closes it
    r = keepOutput(*files.io, output, kept);
  }
  const ParseContext context{files.nameTables(), files.runDate};
  if (r.ok())
    r = convertLines(files.lineIndex, context, setup, ImportOutput{output, log, *files.io}, progress, cancel);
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
  bool passDone = false;
  if (r.ok())
    r = passAndConvert(files.lineIndex, context, setup, ImportOutput{output, files.logStream, *files.io},
                       files.workPath, progress, cancel, passDone);
  else
    files.io->close(output);
  // A failed pass leaves the import file empty, as the start made it.
  return endOutput(*files.io, kept, files.outputPath, r,
                   (passDone && !r.ok() && r.outcome != Outcome::kLogFailed) ||
                       r.outcome == Outcome::kCancelled || r.outcome == Outcome::kOutputFailed);
}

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

Result runTemplateJob(const TemplateJob& job, JobProgress& progress) {
  RunFiles files;
  Result r = readParameterFile(files, job.paramFile.c_str());
  if (!r.ok())
    return {r.outcome,
            r.reason.find(job.paramFile) != std::string::npos ? r.reason : job.paramFile + ": " + r.reason};
  r = openInputFile(files);
  if (!r.ok()) return {r.outcome, files.inputPath};

  // Looked up before the output and the log are touched: a wrong name leaves
  // an earlier import file as it was.
  ConversionSetup setup;
  TemplateSession ts;
  if (!job.templateName) return {Outcome::kTemplateMissing, ""};
  r = loadTemplateByName(ts, setup, files.programPath, job.templateName->c_str());
  if (!r.ok()) return r;
  const TemplateEntry entry = *ts.templateDirectory.itemAt(ts.selectedTemplate);
  // As the matchup screen refuses to go on: the import file would be empty.
  if (lastMatchedTarget(setup) == 0) return {Outcome::kInputUnusable, "the template matches no field"};

  const bool preview = static_cast<bool>(job.openPreview);
  FILE* log = job.messages;
  if (!preview) {
    r = createOutputAndLog(files);
    if (!r.ok() && r.reason.empty())
      r.reason = r.outcome == Outcome::kOutputFailed ? files.outputPath : files.logPath;
    if (!r.ok()) return r;
    log = files.logStream;
  }
  r = loadNameTables(files, log);
  if (!r.ok()) return r;
  r = openLineIndex(files);
  if (!r.ok()) return {r.outcome, files.workPath};

  bool onePass = false;
  progress.step("scanning");
  r = scanInput(files, log, progress, progress);
  if (r.ok()) {
    // As Template Selection leaves the setup, then the flow's screens accepted.
    applyTemplateEntry(entry, setup);
    progress.step("checking");
    onePass = !preview && !job.separatePass && entryKindRow(entry).oneRead;
    r = onePass ? prepareTemplateForm(files.lineIndex, setup, entry, log)
                : prepareTemplateSetup(files.lineIndex, setup, entry, log, progress, progress);
  }
  if (r.ok() && onePass) {
    progress.step("converting");
    r = passAndConvertInput(files, setup, progress, progress);
  } else if (r.ok()) {
    FILE* output = files.outputStream;
    if (preview && !(output = job.openPreview())) r = {Outcome::kOutputFailed, "standard output"};
    if (r.ok()) {
      progress.step("converting");
      r = convertInput(files, setup, output, log, progress, progress);
    }
  }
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
