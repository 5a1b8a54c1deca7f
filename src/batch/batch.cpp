#include "batch/batch.h"

#include <langinfo.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "asciiconv_version.h"
#include "engine/run/job.h"
#include "engine/run/parameters.h"
#include "engine/store/store.h"
#include "util/cp437.h"
#include "util/interrupt.h"
#include "util/standard_streams.h"
#include "util/text.h"
#include "util/utf8.h"

namespace ac {

namespace {

constexpr char kProgram[] = "asciiconv-batch";

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// A name typed on the terminal in the store's code page 437; false when a
// character has no place there (no stored name can then match).
bool toStoreCharset(const std::string& typed, std::string& out) {
  out.clear();
  if (!localeIsUtf8()) {
    out = typed;
    return true;
  }
  for (size_t i = 0; i < typed.size();) {
    char32_t ch = 0;
    const size_t n = utf8SequenceAt(typed, i, &ch);
    const int code = n == 0 ? -1 : unicodeToCp437(ch);
    if (code <= 0) return false;
    out.push_back(static_cast<char>(code));
    i += n;
  }
  return true;
}

std::string toTerminalCharset(const std::string& stored) {
  return escapeControls(localeIsUtf8() ? cp437ToUtf8(stored) : stored);
}

// A write to standard output failed with `error`: a reader that has gone
// (`| head -1`) had all it wanted, so that is no failure; anything else is.
int standardOutputFailed(FILE* err, int error, int code) {
  if (error == EPIPE) return 0;
  std::fprintf(err, "%s: cannot write to standard output (exit code %d)\n", kProgram, code);
  return code;
}

// One line on standard error, redrawn in place as pv draws it: the step, the
// percent of lines, lines per second and the time left. It also answers
// "go on?": no once a break signal came.
class Meter final : public JobProgress {
  using Clock = std::chrono::steady_clock;

 public:
  Meter(FILE* err, bool show) : err_(err), show_(show) {}
  ~Meter() { clear(); }

  void step(const char* name) override {
    name_ = name;
    start_ = Clock::now();
    last_ = Clock::time_point{};
  }

  void advance(int32_t line, int32_t total) override {
    if (!show_) return;
    Clock::time_point now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    double seconds = std::chrono::duration<double>(now - start_).count();
    double rate = seconds > 0 ? line / seconds : 0;
    if (total > 0) {
      int percent = static_cast<int>(100.0 * line / total);
      long left = rate > 0 ? static_cast<long>((total - line) / rate) : 0;
      std::fprintf(err_, "\r%s %3d%%  %ld lines/s  %ld:%02ld left\033[K", name_, percent,
                   static_cast<long>(rate), left / 60, left % 60);
    } else {
      std::fprintf(err_, "\r%s %ld lines  %ld lines/s\033[K", name_, static_cast<long>(line),
                   static_cast<long>(rate));
    }
    std::fflush(err_);
    drawn_ = true;
  }

  bool cancelled() override { return pendingSignal() != 0 || (stop_ && *stop_); }

  // The line goes before anything else is written to the terminal.
  void clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
    drawn_ = false;
  }

  // A preview stops when its standard output fails.
  void stopWhen(const std::atomic<bool>* flag) { stop_ = flag; }

 private:
  FILE* err_;
  bool show_;
  bool drawn_ = false;
  const char* name_ = "";
  Clock::time_point start_{}, last_{};
  const std::atomic<bool>* stop_ = nullptr;
};

// The preview's output: the conversion stops after its records (it knows
// where a record ends; a line feed may be a value's own). A failed write to
// `out` ends the preview as its last record would, with the error kept for
// the exit code: the import file's "disk full" has no meaning for standard
// output.
struct PreviewSink {
  FILE* out;
  // Set by the conversion's writing stage, read where it asks "go on?".
  std::atomic<bool> stop;
  int error = 0;  // errno of the failed write to `out`
};

void previewFailed(PreviewSink& sink) {
  if (sink.error == 0) sink.error = errno != 0 ? errno : EIO;
  sink.stop = true;
}

ssize_t previewWrite(void* cookie, const char* buf, size_t size) {
  auto* sink = static_cast<PreviewSink*>(cookie);
  errno = 0;
  if (sink->error == 0 && size > 0 && std::fwrite(buf, 1, size, sink->out) < size) previewFailed(*sink);
  return static_cast<ssize_t>(size);
}

int previewClose(void* cookie) {
  auto* sink = static_cast<PreviewSink*>(cookie);
  errno = 0;
  if (std::fflush(sink->out) != 0 || std::ferror(sink->out)) previewFailed(*sink);
  return 0;
}

FILE* openPreview(PreviewSink& sink) {
  cookie_io_functions_t io{};
  io.write = previewWrite;
  io.close = previewClose;
  return fopencookie(&sink, "w", io);
}

int failed(FILE* err, const Result& r) {
  int code = exitCode(r.outcome);
  // As the full-screen program: a run the user ended needs no reason.
  if (!r.ok() && r.outcome != Outcome::kCancelled) {
    if (r.reason.empty())
      std::fprintf(err, "%s: %s (exit code %d)\n", kProgram, outcomeMeaning(r.outcome), code);
    else
      std::fprintf(err, "%s: %s: %s (exit code %d)\n", kProgram, outcomeMeaning(r.outcome), r.reason.c_str(),
                   code);
  }
  return code;
}

int listTemplates(const RunFiles& files, FILE* out, FILE* err) {
  TemplateSession ts;
  Result r = readStoreDirectory(ts, files.programPath);
  if (!r.ok()) return failed(err, r);
  for (const TemplateEntry& e : ts.templateDirectory) {
    std::string separator;
    if (e.separatorChar == '\t') separator = "\\t";
    else if (e.separatorChar != 0)
      separator = toTerminalCharset(std::string(1, static_cast<char>(e.separatorChar)));
    errno = 0;
    if (std::fprintf(out, "%s\t%c\t%u\t%ld\t%s\n", toTerminalCharset(e.name).c_str(), e.kind,
                     static_cast<unsigned>(e.fieldCount), static_cast<long>(e.headerRecord),
                     separator.c_str()) < 0)
      return standardOutputFailed(err, errno != 0 ? errno : EIO, exitCode(Outcome::kOutputFailed));
  }
  const int error = putAndFlush(out, "");
  return error == 0 ? 0 : standardOutputFailed(err, error, exitCode(Outcome::kOutputFailed));
}

}  // namespace

int runBatch(const BatchOptions& o, FILE* out, FILE* err) {
  clearPendingSignal();
  installBreakHandlers();

  if (o.list) {
    RunFiles files;
    Result r = readParameterFile(files, o.paramFile.c_str());
    if (!r.ok())
      return failed(err, {r.outcome, namingParameterFile(r.reason, o.paramFile)});
    return listTemplates(files, out, err);
  }

  TemplateJob job;
  job.paramFile = o.paramFile;
  job.anyLayout = o.anyLayout;
  job.sheet = o.sheet;
  const Result missing{Outcome::kTemplateMissing,
                       "no template named \"" + escapeControls(o.templateName) + "\"; asciiconv-batch --list " +
                           o.paramFile + " lists the saved templates"};
  std::string stored;
  if (toStoreCharset(o.templateName, stored)) job.templateName = stored;

  const bool preview = o.preview >= 0;
  Meter meter(err, !o.quiet && ::isatty(::fileno(err)));
  job.notice = [&meter, err](const std::string& text) {
    meter.clear();
    std::fprintf(err, "%s: %s\n", kProgram, text.c_str());
  };
  // No record asked for: nothing to read.
  PreviewSink sink{out, {o.preview == 0}};
  if (preview) {
    meter.stopWhen(&sink.stop);
    job.previewRecords = o.preview;
    job.openPreview = [&sink] { return openPreview(sink); };
    job.messages = err;  // name-table messages, with no log file
  }
  Result r = runTemplateJob(job, meter);
  meter.clear();

  // The name as the user typed it, not in the store's character set.
  if (r.outcome == Outcome::kTemplateMissing) r = missing;
  // A preview stops once its output fails (or at once for none); only a signal ends it otherwise.
  if (preview && r.outcome == Outcome::kCancelled && pendingSignal() == 0) r = {};
  if (r.outcome == Outcome::kCancelled) ignoreBreakSignals();
  // Standard output failed: the run stopped there, its temporary file gone.
  if (preview && sink.error != 0 && r.ok())
    return standardOutputFailed(err, sink.error, exitCode(Outcome::kOutputFailed));
  return failed(err, r);
}

// --preview's count: a decimal whole number of at most 2147483647 (leading
// zeros and a plus sign read as decimal); false for anything else.
bool parsePreviewCount(const std::string& text, long& count) {
  size_t i = text.size() > 1 && text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return false;
  }
  count = value;
  return true;
}

int batchMain(int argc, char** argv) {
  openClosedStandardStreams();
  ignoreWriteSignals();
  CLI::App app{"Converts a file with a saved template of asciiconv, without a terminal.", kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + ASCIICONV_VERSION);
  BatchOptions o;
  app.add_flag("--list", o.list,
               "print the templates of the store, one a line: name, kind, field count, "
               "header record, separator (TAB-separated), and convert nothing");
  std::string previewCount;
  app.add_option("--preview", previewCount,
                 "write the first N import records to standard output (0 to 2147483647) and their log "
                 "lines to standard error; no file is written")
      ->type_name("N");
  app.add_flag("--quiet", o.quiet, "no progress line on standard error");
  app.add_flag("--any-layout", o.anyLayout,
               "convert even when the template does not fit the file: fields by number, columns by "
               "position");
  app.add_option("--sheet", o.sheet,
                 "the sheet of a workbook input to convert: a sheet of that exact name, else the n-th "
                 "(1-based); by default the first visible sheet that holds data")
      ->type_name("NAME-OR-NUMBER");
  app.add_option("PARAMFILE", o.paramFile, "the parameter file of eight lines")->required();
  app.add_option("TEMPLATE", o.templateName, "the name of the saved template");
  app.footer(
      "Workbooks (.xlsx, .xlsm, .ods, .xls, recognised by content) are read directly: one sheet is written "
      "once as UTF-8 text in the work directory, one line per row, comma-separated, every value in double "
      "quotes, and converted as a delimited file (the template's separator and surround are taken as , and "
      "\"). Cells are written as the sheet shows them: numbers to 15 digits, zero-padding and phone formats "
      "kept, dates as YYYY-MM-DD (with HH:MM when not midnight), booleans TRUE/FALSE, formulas by their "
      "cached value, a line end inside a cell as a blank.\n\n"
      "Exit codes: 0 converted; 4 bad option or parameter file (--sheet on a text file); 8 input file "
      "unusable, the template does not fit it or its header record is 4096 bytes or more, a workbook that "
      "cannot be read, has no such sheet or meets a columnar template; 12 output file; 13 log file; 14, 15, "
      "17 name tables; 16 ended by a signal; 18 line index or the work directory full; "
      "20 no such template; 21 template store unreadable.");

  auto usageError = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram, why.c_str(), app.help().c_str());
    return 4;
  };
  // The usage or the version, written whole or exit code 1.
  auto answer = [&](const CLI::ParseError& e) {
    std::ostringstream text, errors;
    if (app.exit(e, text, errors) != 0) return 1;
    const int error = putAndFlush(stdout, text.str().c_str());
    return error == 0 ? 0 : standardOutputFailed(stderr, error, 1);
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return answer(e);
  } catch (const CLI::CallForVersion& e) {
    return answer(e);
  } catch (const CLI::ParseError& e) {
    return usageError(e.what());
  }
  if (!previewCount.empty() || app.count("--preview") > 0) {
    if (!parsePreviewCount(previewCount, o.preview))
      return usageError("--preview needs a whole number of records, not '" + escapeControls(previewCount) +
                        "'");
  }
  if (app.count("--sheet") > 0 && o.sheet.empty()) return usageError("--sheet needs a sheet's name or number");
  if (o.list && (!o.templateName.empty() || o.preview >= 0 || o.anyLayout || app.count("--sheet") > 0))
    return usageError("--list takes only PARAMFILE");
  if (!o.list && o.templateName.empty()) return usageError("TEMPLATE is required");
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  return runBatch(o, stdout, stderr);
}

}  // namespace ac
