// A workbook's sheet read into the text the conversion reads, beside the
// conversion of that text and beside Python's openpyxl reading the same
// sheet (read-only mode, when /usr/bin/python3 has it), in the same run.
// Everything runs on core 0 alone (as taskset -c 0), but for the read once
// more on every core, as the run reads a sheet.
//
//   workbook_bench [--rows N] [--runs N] [--dir DIR] [--keep]
//
// The .xlsx is written with libxlsxwriter and seeded (constant memory, so
// its strings are inline ones, but for the shared sheet, whose strings are
// shared as spreadsheet programs write them): a header and N rows of 10 columns (a name, an
// address, "City, ST ZIP", a phone number in a phone format, a date of birth,
// a ZIP number in 00000, an amount, a boolean, a date-time and a note). The
// clean sheet has every row and every cell; the messy one leaves rows out,
// cells empty, and puts quotes and line ends in its notes. Each figure is the
// best of the runs.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/records.h"
#include "engine/lines/readers/sheet_text.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/parameters.h"
#include "engine/run/run_files.h"
#include "engine/run/workbook_input.h"
#include "engine/store/store.h"
#include "engine/store/template_session.h"

namespace {

namespace fs = std::filesystem;
using namespace ac;
using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = -1;
  long peakKiB = 0;
};

void placeOnCoreZero() {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
}

Run waitFor(pid_t pid, Clock::time_point start, const char* what, bool mayFail) {
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (mayFail) return {};
    std::fprintf(stderr, "workbook_bench: %s failed (status %d)\n", what, WEXITSTATUS(status));
    std::exit(1);
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss};
}

// A program on core 0, its standard output thrown away.
Run runCommand(const std::vector<std::string>& argv, bool mayFail = false) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    placeOnCoreZero();
    std::FILE* null = std::fopen("/dev/null", "w");
    if (null) dup2(fileno(null), STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return waitFor(pid, start, argv[0].c_str(), mayFail);
}

// `fn` in a child on core 0 (or on every core): its wall time and peak
// memory are its own.
template <class Fn>
Run runChild(const char* what, Fn fn, bool everyCore = false) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!everyCore) placeOnCoreZero();
    _exit(fn());
  }
  return waitFor(pid, start, what, false);
}

template <class Fn>
Run best(int runs, Fn fn) {
  Run b;
  for (int i = 0; i < runs; ++i) {
    const Run r = fn();
    if (r.seconds >= 0 && (b.seconds < 0 || r.seconds < b.seconds)) b = r;
  }
  return b;
}

const char* const kHeader[] = {"NAME",  "ADDRESS", "CITY STATE ZIP", "PHONE",  "BIRTH DATE",
                               "ZIP5", "AMOUNT",  "MEMBER",         "JOINED", "NOTE"};

bool writeWorkbook(const fs::path& path, long rows, bool messy, bool shared) {
  lxw_workbook_options options{};
  options.constant_memory = shared ? LXW_FALSE : LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Contacts");
  lxw_format* zip = workbook_add_format(book);
  format_set_num_format(zip, "00000");
  lxw_format* phone = workbook_add_format(book);
  format_set_num_format(phone, "[<=9999999]###-####;(###) ###-####");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format_index(date, 14);
  lxw_format* dateTime = workbook_add_format(book);
  format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
  for (lxw_col_t c = 0; c < 10; ++c) worksheet_write_string(sheet, 0, c, kHeader[c], nullptr);

  static const char* const kFirst[] = {"John", "Mary", "Alan", "Carmen", "Thomas", "Susan", "Robert", "Ines"};
  static const char* const kLast[] = {"Smith", "Van Der Berg", "Brooks", "De La Cruz", "O'Neill", "Wu", "Jackson"};
  static const char* const kCity[] = {"Springfield, IL 62704", "Grand Rapids, MI 49503", "Portland, ME 04101",
                                      "Boston, MA 02108", "Dallas, TX 75201"};
  std::mt19937 rng(1985);
  char text[128];
  for (long r = 1; r <= rows; ++r) {
    const lxw_row_t row = static_cast<lxw_row_t>(r);
    if (messy && r % 13 == 0) continue;  // a row left out
    std::snprintf(text, sizeof text, "%s %s", kFirst[rng() % 8], kLast[rng() % 7]);
    worksheet_write_string(sheet, row, 0, text, nullptr);
    std::snprintf(text, sizeof text, "%u %s", static_cast<unsigned>(1 + rng() % 9999), messy && r % 7 == 0 ? "Elm St\nApt 2" : "Oak Street");
    worksheet_write_string(sheet, row, 1, text, nullptr);
    worksheet_write_string(sheet, row, 2, kCity[rng() % 5], nullptr);
    worksheet_write_number(sheet, row, 3, r % 3 ? 2000000000.0 + rng() % 999999999 : 5550000 + rng() % 9999, phone);
    lxw_datetime born{static_cast<int>(1930 + rng() % 80), static_cast<int>(1 + rng() % 12),
                      static_cast<int>(1 + rng() % 28), 0, 0, 0};
    if (!(messy && r % 5 == 0)) worksheet_write_datetime(sheet, row, 4, &born, date);
    worksheet_write_number(sheet, row, 5, rng() % 99999, zip);
    worksheet_write_number(sheet, row, 6, (rng() % 1000000) / 100.0, nullptr);
    worksheet_write_boolean(sheet, row, 7, static_cast<int>(rng() % 2), nullptr);
    lxw_datetime joined{static_cast<int>(2000 + rng() % 25), static_cast<int>(1 + rng() % 12),
                        static_cast<int>(1 + rng() % 28), static_cast<int>(rng() % 24),
                        static_cast<int>(rng() % 60), 0};
    worksheet_write_datetime(sheet, row, 8, &joined, dateTime);
    if (messy)
      worksheet_write_string(sheet, row, 9, r % 3 ? "Ring \"twice\"\r\nthen wait" : "", nullptr);
    else
      worksheet_write_string(sheet, row, 9, "Regular donor", nullptr);
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

void match(ConversionSetup& setup, int field, int formatCode, std::initializer_list<int> targets) {
  InputField* f = setup.inputFieldList.itemAt(field);
  for (int t : targets) {
    FieldMatchup* m = setup.matchupList.itemAt(t);
    m->inputFieldNumber = static_cast<int16_t>(field);
    if (f->matchCount++ == 0) f->kind = m->kind;
  }
  if (formatCode != 0) f->formatChosen = f->formatCode = static_cast<int16_t>(formatCode);
}

// The template the batch runs convert with: every column matched.
bool saveTemplate(const fs::path& dir) {
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  for (int i = 0; i < 10; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", kHeader[i]);
    f.number = static_cast<int16_t>(i + 1);
    setup.inputFieldList.append(f);
  }
  match(setup, 1, format::kFirstMiddleLast, {1, 2, 3, 4, 5});
  match(setup, 2, 0, {6});
  match(setup, 3, format::kCityStZip, {9, 11, 12});
  match(setup, 4, format::kPhoneAny, {21, 22});
  match(setup, 5, format::kDateMDY, {27});
  for (int field = 6; field <= 10; ++field) match(setup, field, 0, {29 + field - 6});
  TemplateEntry e;
  e.kind = 'D';
  e.headerRecord = 1;
  e.separatorChar = ',';
  e.surroundChar = '"';
  e.fieldCount = 10;
  e.inputFieldCount = 10;
  e.recordSize = static_cast<uint16_t>(templateRecordSize(e));
  std::snprintf(e.name, sizeof e.name, "Bench");
  // A kept folder's store from an earlier run is made anew.
  std::error_code ec;
  fs::remove(TemplateFilePath(dir.string(), kStoreFileName), ec);
  TemplateSession ts;
  LoadTemplateDirectory(ts, dir.string());
  return AddTemplate(ts, setup, dir.string(), e, 0);
}

fs::path writeParams(const fs::path& dir, const fs::path& input, const char* tag) {
  const fs::path tables = fs::path(ASCIICONV_SOURCE_DIR) / "examples";
  const fs::path params = dir / (std::string("PARAMS_") + tag + ".TXT");
  std::FILE* f = std::fopen(params.c_str(), "w");
  if (!f) std::exit(1);
  std::fprintf(f, "%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n", input.c_str(), dir.c_str(),
               (dir / (std::string("IMPORT_") + tag + ".TXT")).c_str(),
               (dir / (std::string("CONVERT_") + tag + ".LOG")).c_str(), (tables / "SALUTAT.TBL").c_str(),
               (tables / "SEPARAT.TBL").c_str(), (tables / "SUFFIXES.TBL").c_str(), dir.c_str());
  std::fclose(f);
  return params;
}

// The sheet read into its text as the run reads it: the workbook opened,
// its sheet chosen and written into the work directory. With `keep`, the
// text is copied there too, for the conversion's runs.
int readIntoText(const fs::path& params, const fs::path* keep) {
  RunFiles files;
  QuietProgress quiet;
  NeverCancelled goOn;
  if (!readParameterFile(files, params.c_str()).ok() || !openInputFile(files).ok()) return 2;
  if (!openInputWorkbook(files).ok() || !files.workbook) return 3;
  if (!readWorkbookSheet(files, files.workbook->sheet, quiet, goOn).ok()) return 4;
  if (keep) {
    std::error_code ec;
    fs::copy_file(files.workbook->textPath, *keep, fs::copy_options::overwrite_existing, ec);
    if (ec) return 5;
  }
  closeRunFiles(files);
  return 0;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  char ba[65536], bb[65536];
  while (same) {
    const size_t na = std::fread(ba, 1, sizeof ba, fa), nb = std::fread(bb, 1, sizeof bb, fb);
    same = na == nb && std::memcmp(ba, bb, na) == 0;
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

bool hasOpenpyxl() {
  return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0;
}

const char kOpenpyxlRead[] =
    "import sys, openpyxl\n"
    "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
    "n = 0\n"
    "for row in wb.worksheets[0].iter_rows(values_only=True):\n"
    "    n += 1\n"
    "print(n)\n";

void report(const char* what, long rows, bool messy, bool shared, const fs::path& dir, int runs) {
  // Kept folders keep their workbooks, one for each size.
  const fs::path book = dir / (std::string(what) + "-" + std::to_string(rows) + ".xlsx");
  const fs::path text = dir / (std::string(what) + ".csv");
  if (!fs::exists(book)) {
    std::printf("writing %s (%ld rows)...\n", book.c_str(), rows);
    std::fflush(stdout);
    // In a child of its own: libxlsxwriter holds a shared-strings sheet
    // whole, and the runs forked after it would inherit that memory.
    const pid_t pid = fork();
    if (pid == 0) _exit(writeWorkbook(book, rows, messy, shared) ? 0 : 1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  }
  const fs::path bookParams = writeParams(dir, book, what);
  const fs::path textParams = writeParams(dir, text, (std::string(what) + "_text").c_str());
  runChild("reading the workbook", [&] { return readIntoText(bookParams, &text); });

  const std::string batch = std::string(ASCIICONV_BENCH_DIR) + "/asciiconv-batch";
  const Run read = best(runs, [&] { return runChild("reading the workbook", [&] { return readIntoText(bookParams, nullptr); }); });
  const Run readAll = best(runs, [&] {
    return runChild("reading the workbook", [&] { return readIntoText(bookParams, nullptr); }, true);
  });
  const Run convert = best(runs, [&] { return runCommand({batch, "--quiet", textParams.string(), "Bench"}); });
  const Run whole = best(runs, [&] { return runCommand({batch, "--quiet", bookParams.string(), "Bench"}); });
  const Run wc = best(runs, [&] { return runCommand({"wc", "-l", text.string()}); });
  Run openpyxl;
  const bool peer = hasOpenpyxl();
  if (peer) openpyxl = best(runs, [&] { return runCommand({"/usr/bin/python3", "-c", kOpenpyxlRead, book.string()}, true); });

  std::printf("\n%s sheet: %ld rows of 10 columns, %.1f MB workbook, %.1f MB text (core 0 alone)\n", what, rows,
              fs::file_size(book) / 1e6, fs::file_size(text) / 1e6);
  std::printf("  %-44s %9.2f s  %7.1f MB peak\n", "read into text (open, choose, write)", read.seconds,
              read.peakKiB / 1024.0);
  std::printf("  %-44s %9.2f s  %7.1f MB peak\n", "the same read on every core", readAll.seconds,
              readAll.peakKiB / 1024.0);
  std::printf("  %-44s %9.2f s  %7.1f MB peak\n", "asciiconv-batch on that text", convert.seconds,
              convert.peakKiB / 1024.0);
  std::printf("  %-44s %9.2f s  %7.1f MB peak\n", "asciiconv-batch on the workbook", whole.seconds,
              whole.peakKiB / 1024.0);
  std::printf("  %-44s %9.2f s\n", "wc -l on the text", wc.seconds);
  if (peer && openpyxl.seconds >= 0)
    std::printf("  %-44s %9.2f s  %7.1f MB peak\n", "openpyxl read-only, rows iterated", openpyxl.seconds,
                openpyxl.peakKiB / 1024.0);
  std::printf("  %-44s %9.2fx  (at most 5)\n", "read / conversion of the text", read.seconds / convert.seconds);
  std::printf("  %-44s %9.2fx  (at most 5)\n", "read on every core / conversion",
              readAll.seconds / convert.seconds);
  if (peer && openpyxl.seconds >= 0) {
    std::printf("  %-44s %9.2fx  (at least 10)\n", "openpyxl / read", openpyxl.seconds / read.seconds);
    std::printf("  %-44s %9.2fx  (at least 10)\n", "openpyxl / read on every core",
                openpyxl.seconds / readAll.seconds);
  } else {
    std::printf("  openpyxl: /usr/bin/python3 cannot import it (python3-openpyxl); not timed\n");
  }
  std::printf("  %-44s %9.2fx\n", "read / wc -l", read.seconds / wc.seconds);
  // The workbook's run and its text's must agree byte for byte.
  for (const char* prefix : {"IMPORT_", "CONVERT_"}) {
    const char* ext = prefix[0] == 'I' ? ".TXT" : ".LOG";
    const fs::path a = dir / (prefix + std::string(what) + ext), b = dir / (prefix + std::string(what) + "_text" + ext);
    if (sameBytes(a, b)) continue;
    std::printf("  the workbook's %s differs from its text's\n", prefix[0] == 'I' ? "import file" : "log");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  long rows = 1000000;
  int runs = 3;
  fs::path dir = fs::path(ASCIICONV_BENCH_DIR) / "workbook-bench";
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rows" && i + 1 < argc) rows = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--keep") keep = true;
    else {
      std::fprintf(stderr, "usage: workbook_bench [--rows N] [--runs N] [--dir DIR] [--keep]\n");
      return 2;
    }
  }
  if (rows < 1 || runs < 1) return 2;
  fs::create_directories(dir);
  if (!saveTemplate(dir)) {
    std::fprintf(stderr, "workbook_bench: cannot save the template in %s\n", dir.c_str());
    return 1;
  }
  report("clean", rows, false, false, dir, runs);
  report("messy", rows, true, false, dir, runs);
  report("shared", rows, false, true, dir, runs);
  if (!keep) fs::remove_all(dir);
  return 0;
}
