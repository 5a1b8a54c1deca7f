#include "engine/run/job.h"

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

Result convertInput(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, Progress& progress,
                    Cancellation& cancel, RecordLimit* limit) {
  const bool ownOutput = output == files.outputStream;
  if (ownOutput) files.outputStream = nullptr;  // the conversion closes it
  const ParseContext context{files.nameTables(), files.runDate};
  Result r = convertLines(files.lineIndex, context, setup, ImportOutput{output, log, *files.io, limit},
                          progress, cancel);
  if (ownOutput && !r.ok() && r.outcome != Outcome::kLogFailed)
    files.io->unlink(resolveForCreate(files.outputPath).c_str());
  return r;
}

namespace {

// The delimited pass's work done in the conversion's read of the file; the
// import file is left as convertInput leaves it, or as a failed pass does.
Result passAndConvertInput(RunFiles& files, ConversionSetup& setup, Progress& progress,
                           Cancellation& cancel) {
  FILE* output = files.outputStream;
  files.outputStream = nullptr;  // closed either way
  const ParseContext context{files.nameTables(), files.runDate};
  bool passDone = false;
  Result r = passAndConvert(files.lineIndex, context, setup, ImportOutput{output, files.logStream, *files.io},
                            files.workPath, progress, cancel, passDone);
  if (passDone && !r.ok() && r.outcome != Outcome::kLogFailed)
    files.io->unlink(resolveForCreate(files.outputPath).c_str());
  return r;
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
    bool held = appendHeldLog(io, pass, messages, written, passBytes);
    held = appendHeldLog(io, conversion, messages, written) && held;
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

  std::optional<PreviewLogs> held;
  if (preview) {
    held.emplace(*files.io, files.workPath, job.previewRecords);
    if (!held->opened()) r = {Outcome::kLineIndexFailed, kHeldLogFailed};
  }
  bool onePass = false;
  if (r.ok()) {
    progress.step("scanning");
    r = scanInput(files, log, progress, progress);
  }
  if (r.ok()) {
    // As Template Selection leaves the setup, then the flow's screens accepted.
    applyTemplateEntry(entry, setup);
    progress.step("checking");
    onePass = !preview && !job.separatePass && entryKindRow(entry).oneRead;
    r = onePass ? prepareTemplateForm(files.lineIndex, setup, entry, log)
                : prepareTemplateSetup(files.lineIndex, setup, entry, held ? held->pass : log, progress,
                                       progress, held ? &held->passEnds : nullptr);
  }
  if (r.ok() && onePass) {
    progress.step("converting");
    r = passAndConvertInput(files, setup, progress, progress);
  } else if (r.ok()) {
    FILE* output = files.outputStream;
    if (preview && !(output = job.openPreview())) r = {Outcome::kOutputFailed, "standard output"};
    if (r.ok()) {
      progress.step("converting");
      if (held) held->converting = true;
      r = convertInput(files, setup, output, held ? held->conversion : log, progress, progress,
                       held ? &held->limit : nullptr);
    }
  }
  if (held) r = held->writeTo(log, r);
  if (r.outcome == Outcome::kCancelled && !preview) {
    // Ended before the conversion was through: no import file is left.
    if (files.outputStream) files.io->close(files.outputStream);
    files.outputStream = nullptr;
    files.io->unlink(resolveForCreate(files.outputPath).c_str());
  }
  const Result closed = closeRun(files);
  return r.ok() ? closed : r;
}

}  // namespace ac
