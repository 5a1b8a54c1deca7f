// The whole job on a generated mailing list, beside its peers on the same file
// in the same run: `wc -l` (the floor of reading it at all), and Miller's and
// DuckDB's plain reorder of the same columns (no splitting of any value).
// Every process is timed on every core and again on core 0 alone, on a clean
// file and on a messy one (lines refused, left out, short, or with values the
// parsers cannot read).
//
//   job_bench [--lines N] [--ten-million] [--runs N] [--dir DIR] [--keep]
//             [--before ASCIICONV_BATCH] [--only clean|messy]
//
// --before times another build's asciiconv-batch beside this one on the same
// files (its import file and log must be the same bytes).
//
// DuckDB runs from Node (bench/duckdb_reorder.cjs) with the @duckdb/node-api
// package that `make bench` installs into build-bench/; without it the bench
// says so and times the other peers.
//
// The file is seeded, so every run of one size converts the same bytes. It
// holds a header and N lines of: a quoted whole name with salutation and
// suffix, an address, a quoted "City, ST ZIP", a phone, a date of birth and a
// quoted note. Thirteen targets are matched, all four parsers in use, with the
// bundled name tables. That setup is saved as a template and converted by
// `asciiconv-batch`, the host's way (one read of the file). The screens' job
// (scan, delimited pass, conversion: two reads) runs through the engine in a
// child process of its own, so its peak memory is its own, and gives the
// phase times. Each figure is the best of the runs, the one least disturbed
// by the machine's other work; both import files must be the same bytes, on
// one core and on every core.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tbb/parallel_for.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/input_fields.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/job.h"
#include "engine/run/parameters.h"
#include "engine/run/run_files.h"
#include "engine/store/store.h"
#include "engine/store/template_session.h"

namespace {

namespace fs = std::filesystem;
using namespace ac;
using Clock = std::chrono::steady_clock;

struct Options {
  long lines = 1000000;
  int runs = 5;
  fs::path dir;
  bool keep = false;
  fs::path before;     // another build's asciiconv-batch, timed beside this one
  std::string only;    // "clean" or "messy": that file alone
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(
      stderr, "job_bench: %s\nusage: job_bench [--lines N] [--ten-million] [--runs N] [--dir DIR] [--keep]\n"
      "                 [--before ASCIICONV_BATCH] [--only clean|messy]\n",
      why);
  std::exit(2);
}

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto number = [&](long least) {
      if (i + 1 >= argc) usage(("missing value after " + a).c_str());
      char* end = nullptr;
      long v = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || v < least) usage(("bad value for " + a).c_str());
      return v;
    };
    if (a == "--lines") {
      o.lines = number(1);
    } else if (a == "--ten-million") {
      o.lines = 10000000;
    } else if (a == "--runs") {
      o.runs = static_cast<int>(number(1));
    } else if (a == "--dir") {
      if (i + 1 >= argc) usage("missing value after --dir");
      o.dir = argv[++i];
    } else if (a == "--keep") {
      o.keep = true;
    } else if (a == "--before") {
      if (i + 1 >= argc) usage("missing value after --before");
      o.before = fs::absolute(argv[++i]);
      if (!fs::is_regular_file(o.before)) usage(("no program " + o.before.string()).c_str());
    } else if (a == "--only") {
      if (i + 1 >= argc) usage("missing value after --only");
      o.only = argv[++i];
      if (o.only != "clean" && o.only != "messy") usage("--only takes clean or messy");
    } else {
      usage(("unknown argument " + a).c_str());
    }
  }
  if (o.dir.empty()) o.dir = fs::temp_directory_path();
  if (!fs::is_directory(o.dir)) usage(("no folder " + o.dir.string()).c_str());
  return o;
}

// The bench's folder goes at every way out, an error exit too (children leave
// through _exit and never remove it).
struct Scratch {
  fs::path dir;
  bool keep = false;
  ~Scratch() {
    if (dir.empty()) return;
    if (keep) {
      std::printf("  kept %s\n", dir.c_str());
      return;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};
Scratch scratch;

// ---- The generated list -------------------------------------------------

template <size_t N>
const char* pick(std::mt19937_64& rng, const char* const (&words)[N]) {
  return words[rng() % N];
}

const char* const kSalutations[] = {"Mr.", "Mrs.", "Ms.", "Dr.", "The Rev.", "Prof.", "Mr", "Miss"};
const char* const kFirst[] = {"John",  "Mary",   "Pedro", "Anne",    "Li",    "Jordan", "Peter",
                                     "Maria", "Robert", "Linda", "Michael", "Aisha", "Hans",   "Chloe"};
const char* const kLast[] = {"Smith",  "Doe",          "Van Buren", "De La Cruz",
                                    "O'Neil", "St. John",     "Nguyen",    "Van Der Berg",
                                    "Miller", "Garcia-Lopez", "Le Blanc",  "Johnson"};
const char* const kSuffixes[] = {"Jr.", "Sr.", "III", "Ph.D.", "M.D.", "Esq.", "II", "D.D.S."};
const char* const kStreets[] = {"Main St",         "Oak Avenue", "Elm St Apt 4", "Pine Road",
                                       "Lake Blvd Ste 2", "1st Street", "Maple Ct"};
const char* const kCities[] = {"Los Angeles, CA", "St. Louis, MO",   "Reno NV",      "New York, NY",
                                      "Elko, NV",        "Springfield, IL", "Portland, OR", "Austin, TX"};
const char* const kNotes[] = {"Prefers email", "Moved in 2019", "Gold member, renews May",
                                     "Mail returned", "Referred",      "Spring catalogue"};

// The messy list's kinds of line, in hundredths of its lines: the rest are
// records, about half of them with a date, phone or ZIP the parsers cannot read.
struct MessyShares {
  unsigned unclosed = 2, junkAfterQuote = 2, blank = 3, comment = 2, short_ = 5;
};

void generateMessy(FILE* out, long lines) {
  static const char* const kBadDates[] = {"13/45/1961", "unknown", "02/30/19", "1961", "00/00/00"};
  static const char* const kBadPhones[] = {"555-CALL", "ext 4", "(000)", "none", "12345"};
  static const char* const kBadZips[] = {"ABCDE", "8410", "N/A", "9O210"};
  const MessyShares shares;
  std::mt19937_64 rng(20270104);
  auto name = [&] {
    std::string n;
    if (rng() % 4 != 0) n += std::string(pick(rng, kSalutations)) + " ";
    n += pick(rng, kFirst);
    if (rng() % 2) n += std::string(" ") + static_cast<char>('A' + rng() % 26) + ".";
    n += std::string(" ") + pick(rng, kLast);
    if (rng() % 3 == 0) n += std::string(rng() % 2 ? ", " : " ") + pick(rng, kSuffixes);
    return n;
  };
  char zip[16], phone[32], date[16];
  for (long i = 0; i < lines; ++i) {
    unsigned kind = static_cast<unsigned>(rng() % 100);
    std::snprintf(zip, sizeof zip, "%05u", static_cast<unsigned>(rng() % 100000));
    std::snprintf(phone, sizeof phone, "(%03u) %03u-%04u", static_cast<unsigned>(200 + rng() % 800),
                  static_cast<unsigned>(rng() % 1000), static_cast<unsigned>(rng() % 10000));
    std::snprintf(date, sizeof date, "%02u/%02u/19%02u", static_cast<unsigned>(1 + rng() % 12),
                  static_cast<unsigned>(1 + rng() % 28), static_cast<unsigned>(rng() % 100));
    const std::string street = std::to_string(1 + rng() % 9999) + " " + pick(rng, kStreets);
    const char* city = pick(rng, kCities);
    if (kind < shares.unclosed) {
      // A quote that never closes: a record across lines that is refused.
      std::fprintf(out, "\"%s-%s,%s,%s, %s\r\n", pick(rng, kLast), pick(rng, kLast), pick(rng, kFirst), city, zip);
      continue;
    }
    kind -= shares.unclosed;
    if (kind < shares.junkAfterQuote) {
      std::fprintf(out, "\"%s\" junk,%s,\"%s %s\",%s,%s,\"%s\"\r\n", name().c_str(), street.c_str(), city, zip,
                   phone, date, pick(rng, kNotes));
      continue;
    }
    kind -= shares.junkAfterQuote;
    if (kind < shares.blank) {
      std::fputs("\r\n", out);
      continue;
    }
    kind -= shares.blank;
    if (kind < shares.comment) {
      std::fprintf(out, "* %s list, %s\r\n", city, pick(rng, kNotes));
      continue;
    }
    kind -= shares.comment;
    if (kind < shares.short_) {
      std::fprintf(out, "\"%s\",%s,\"%s %s\"\r\n", name().c_str(), street.c_str(), city, zip);
      continue;
    }
    // About half of the records hold one value the parsers cannot read.
    switch (rng() % 6) {
      case 0: std::snprintf(date, sizeof date, "%s", pick(rng, kBadDates)); break;
      case 1: std::snprintf(phone, sizeof phone, "%s", pick(rng, kBadPhones)); break;
      case 2: std::snprintf(zip, sizeof zip, "%s", pick(rng, kBadZips)); break;
      default: break;
    }
    std::fprintf(out, "\"%s\",%s,\"%s %s\",%s,%s,\"%s\"\r\n", name().c_str(), street.c_str(), city, zip, phone,
                 date, pick(rng, kNotes));
  }
}

void generate(const fs::path& path, long lines, bool messy) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) usage(("cannot write " + path.string()).c_str());
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::mt19937_64 rng(20260115);
  if (messy) {
    std::fputs("NAME,ADDRESS,CITYSTZIP,PHONE,DOB,NOTES\r\n", out);
    generateMessy(out, lines);
    if (std::fclose(out) != 0) usage(("cannot write " + path.string()).c_str());
    return;
  }
  std::fputs("NAME,ADDRESS,CITYSTZIP,PHONE,BIRTH,NOTES\r\n", out);
  for (long i = 0; i < lines; ++i) {
    std::string name;
    if (rng() % 4 != 0) name += std::string(pick(rng, kSalutations)) + " ";
    name += pick(rng, kFirst);
    if (rng() % 2) name += std::string(" ") + static_cast<char>('A' + rng() % 26) + ".";
    name += std::string(" ") + pick(rng, kLast);
    if (rng() % 3 == 0) name += std::string(rng() % 2 ? ", " : " ") + pick(rng, kSuffixes);
    std::fprintf(out, "\"%s\",%u %s,\"%s %05u%s\",(%03u) %03u-%04u,%02u/%02u/%s%02u,\"%s\"\r\n", name.c_str(),
                 static_cast<unsigned>(1 + rng() % 9999), pick(rng, kStreets), pick(rng, kCities),
                 static_cast<unsigned>(rng() % 100000), rng() % 5 == 0 ? "-1234" : "",
                 static_cast<unsigned>(200 + rng() % 800), static_cast<unsigned>(rng() % 1000),
                 static_cast<unsigned>(rng() % 10000), static_cast<unsigned>(1 + rng() % 12),
                 static_cast<unsigned>(1 + rng() % 28), rng() % 4 == 0 ? "" : "19",
                 static_cast<unsigned>(rng() % 100), pick(rng, kNotes));
  }
  if (std::fclose(out) != 0) usage(("cannot write " + path.string()).c_str());
}

// ---- One measured run ------------------------------------------------------

struct Run {
  double seconds = 0;     // wall clock
  double cpuSeconds = 0;  // user + system
  long peakKiB = 0;
  // The job's own phases (asciiconv only).
  double scan = 0, pass = 0, convert = 0;
  long threads = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// Waits for `pid`, taking its wall time from `start` and its resources. A
// failure ends the bench, or with `mayFail` gives a run of negative time.
Run waitFor(pid_t pid, Clock::time_point start, const char* what, bool mayFail = false) {
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (mayFail) return Run{-1};
    std::fprintf(stderr, "job_bench: %s failed\n", what);
    std::exit(1);
  }
  Run r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  r.peakKiB = usage.ru_maxrss;
  return r;
}

// Where a child runs: on every core, or on core 0 alone (as `taskset -c 0`).
enum class Cores { kAll, kOne };

// Called in the child before it does anything, so that the thread pools it
// starts see one core.
void placeChild(Cores cores) {
  if (cores == Cores::kAll) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(0, &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
}

// A peer program, its standard output thrown away or written to `output`.
Run runCommand(const std::vector<std::string>& argv, Cores cores, bool mayFail = false,
               const fs::path& output = {}) {
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    placeChild(cores);
    std::FILE* to = std::fopen(output.empty() ? "/dev/null" : output.c_str(), "w");
    if (to) dup2(fileno(to), STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return waitFor(pid, start, argv[0].c_str(), mayFail);
}

long threadCount() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long n = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Threads: %ld", &n) == 1) break;
  std::fclose(f);
  return n;
}

void match(ConversionSetup& setup, int field, int formatCode, std::initializer_list<int> targets) {
  InputField* f = setup.inputFieldList.itemAt(field);
  for (int t : targets) {
    FieldMatchup* m = setup.matchupList.itemAt(t);
    m->inputFieldNumber = static_cast<int16_t>(field);
    if (f->matchCount++ == 0) f->kind = m->kind;
  }
  if (formatCode != 0) {
    f->formatChosen = 1;
    f->formatCode = static_cast<int16_t>(formatCode);
  }
}

// The job as the delimited flow and the matchup screen leave it to the
// conversion, through the engine as the programs call it. Exits with 0 when
// every step did its part; the phase times go back through `report`. With
// `saveAs` it saves the setup as a template of that name and converts nothing.
int job(const fs::path& input, const fs::path& work, uint8_t comment, int report, const char* saveAs = nullptr) {
  RunFiles files;
  ConversionSetup setup;
  QuietProgress quiet;
  NeverCancelled goOn;
  files.inputPath = input.string();
  files.workPath = work.string();
  files.outputPath = (work / "IMPORT.TXT").string();
  FILE* log = files.logStream = std::fopen((work / "CONVERT.LOG").c_str(), "w");
  const fs::path tables = fs::path(ASCIICONV_SOURCE_DIR) / "examples";
  if (!log ||
      !loadNameTable(log, "SEPARAT.TBL", (tables / "SEPARAT.TBL").string(), files.separators, "Separators") ||
      !loadNameTable(log, "SUFFIXES.TBL", (tables / "SUFFIXES.TBL").string(), files.suffixes, "Suffixes") ||
      !loadNameTable(log, "SALUTAT.TBL", (tables / "SALUTAT.TBL").string(), files.salutations, "Salutations"))
    return 3;

  // The worker threads are started first: starting them is a cost of the
  // process, which its figure has, not of the scan that happens to need them first.
  tbb::parallel_for(0, 1024, [](int) {});
  const auto t0 = Clock::now();
  files.lineIndex.input = std::fopen(files.inputPath.c_str(), "rb");
  if (!files.lineIndex.input || LineIndexOpen(files.lineIndex, files.workPath) != Outcome::kDone ||
      !scanLines(files.lineIndex, quiet, goOn).ok())
    return 4;
  const auto t1 = Clock::now();

  setup.fileKind = FileKind::kDelimited;
  setup.separatorChar = ',';
  setup.surroundChar = '"';
  setup.headerRecord = 1;
  setup.commentChar = comment;
  uint16_t fieldCount = 0;
  checkHeaderLine(files.lineIndex, 1, ',', '"');
  if (!delimitedPass(files.lineIndex, log, ',', '"', comment, fieldCount, quiet, goOn, 1).ok() ||
      fieldCount != 6)
    return 5;
  const auto t2 = Clock::now();

  buildInputFieldList(files.lineIndex, files.logStream, setup, 2, 1, fieldCount);
  buildFreshMatchups(setup.matchupList);
  match(setup, 1, format::kFirstMiddleLast, {1, 2, 3, 4, 5});  // names: all five parts
  match(setup, 2, 0, {6});                                     // ADDRESS 1, as it stands
  match(setup, 3, format::kCityStZip, {9, 11, 12});
  match(setup, 4, format::kPhoneAny, {21, 22});
  match(setup, 5, format::kDateMDY, {27});
  match(setup, 6, 0, {29});  // COMMENT 1
  const auto t3 = Clock::now();
  if (saveAs) {
    // The setup as the screens would save it, for the batch program's runs.
    TemplateSession ts;
    TemplateEntry e;
    e.kind = entryKindOf(setup.fileKind);
    e.headerRecord = setup.headerRecord;
    e.separatorChar = static_cast<uint8_t>(setup.separatorChar);
    e.surroundChar = static_cast<uint8_t>(setup.surroundChar);
    e.commentChar = comment;
    e.fieldCount = fieldCount;
    e.inputFieldCount = static_cast<uint16_t>(setup.inputFieldList.count());
    e.recordSize = static_cast<uint16_t>(templateRecordSize(e));
    std::snprintf(e.name, sizeof e.name, "%s", saveAs);
    LoadTemplateDirectory(ts, work.string());
    return AddTemplate(ts, setup, work.string(), e, 0) ? 0 : 8;
  }
  files.outputStream = std::fopen(files.outputPath.c_str(), "wb");
  if (!files.outputStream || !convertInput(files, setup, files.outputStream, log, quiet, goOn).ok()) return 6;
  const auto t4 = Clock::now();

  Run r;
  r.scan = std::chrono::duration<double>(t1 - t0).count();
  r.pass = std::chrono::duration<double>(t2 - t1).count();
  r.convert = std::chrono::duration<double>(t4 - t3).count();
  r.threads = threadCount();
  if (write(report, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) return 7;
  closeRunFiles(files);
  return 0;
}

Run runJob(const fs::path& input, const fs::path& work, uint8_t comment, Cores cores) {
  int fds[2];
  if (pipe(fds) != 0) usage("no pipe");
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    placeChild(cores);
    close(fds[0]);
    _exit(job(input, work, comment, fds[1]));
  }
  close(fds[1]);
  Run phases;
  const bool got = read(fds[0], &phases, sizeof phases) == static_cast<ssize_t>(sizeof phases);
  close(fds[0]);
  Run r = waitFor(pid, start, "asciiconv job");
  if (!got) usage("the job reported nothing");
  r.scan = phases.scan;
  r.pass = phases.pass;
  r.convert = phases.convert;
  r.threads = phases.threads;
  return r;
}

// The batch program on the job's setup saved as a template, as a host runs
// it: one read of the file. Saves the template in a child of its own first.
// `program` converts into `importName` and `logName` in `dir`.
std::vector<std::string> batchCommand(const fs::path& program, const fs::path& input, const fs::path& dir,
                                      uint8_t comment, const std::string& importName,
                                      const std::string& logName) {
  const fs::path tables = fs::path(ASCIICONV_SOURCE_DIR) / "examples";
  const fs::path params = dir / ("PARAMS-" + importName);
  std::FILE* p = std::fopen(params.c_str(), "wb");
  if (!p) usage(("cannot write " + params.string()).c_str());
  for (const fs::path& line : {input, dir, dir / importName, dir / logName, tables / "SALUTAT.TBL",
                               tables / "SEPARAT.TBL", tables / "SUFFIXES.TBL", dir})
    std::fprintf(p, "%s\r\n", line.c_str());
  if (std::fclose(p) != 0) usage(("cannot write " + params.string()).c_str());
  if (!fs::exists(dir / "MLTEMPLS.DAT")) {
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) _exit(job(input, dir, comment, -1, "Bench"));
    waitFor(pid, start, "saving the template");
  }
  return {program.string(), "--quiet", params.string(), "Bench"};
}

uint64_t checksum(const fs::path& path) {
  uint64_t h = 14695981039346656037ull;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<unsigned char> block(1 << 20);
  for (size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;)
    for (size_t i = 0; i < n; ++i) h = (h ^ block[i]) * 1099511628211ull;
  std::fclose(f);
  return h;
}

// The run of least wall time, with each of the job's phases the least of
// the runs too (the least disturbed of them, as every other figure).
template <class F>
Run measure(int runs, F f) {
  std::vector<Run> all;
  for (int i = 0; i < runs; ++i) all.push_back(f());
  Run best = *std::min_element(all.begin(), all.end(),
                               [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  for (const Run& r : all) {
    best.scan = std::min(best.scan, r.scan);
    best.pass = std::min(best.pass, r.pass);
    best.convert = std::min(best.convert, r.convert);
  }
  return best;
}

// The DuckDB peer: Node, the script beside this file and the package under
// build-bench/. Empty, with the reason printed, when one of them is missing.
std::vector<std::string> duckdbCommand(const fs::path& input, const fs::path& output, const char* columns) {
  const fs::path modules = fs::path(ASCIICONV_BENCH_DIR) / "node_modules";
  const fs::path script = fs::path(ASCIICONV_SOURCE_DIR) / "bench" / "duckdb_reorder.cjs";
  if (!fs::is_directory(modules / "@duckdb" / "node-api")) {
    std::printf("  DuckDB left out: @duckdb/node-api is not installed in %s\n", modules.c_str());
    return {};
  }
  std::vector<std::string> argv = {"node", script.string(), modules.string(), input.string(), output.string(),
                                   columns};
  const Run probe = runCommand(argv, Cores::kAll, true);  // also warms Node and the library
  if (probe.seconds < 0) {
    std::printf("  DuckDB left out: %s failed\n", script.c_str());
    return {};
  }
  return argv;
}

void row(const char* what, double s, double bytes, const Run* r) {
  std::printf("  %-34s %9.3f s %9.1f MB/s", what, s, bytes / s / 1e6);
  if (r) std::printf("   cpu %7.2f s   peak RSS %7.1f MB", r->cpuSeconds, r->peakKiB / 1024.0);
  std::printf("\n");
}

// The lines of a file: the rows a peer wrote.
long lineCount(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::vector<char> block(1 << 20);
  long n = 0;
  for (size_t got; (got = std::fread(block.data(), 1, block.size(), f)) > 0;)
    n += std::count(block.data(), block.data() + got, '\n');
  std::fclose(f);
  return n;
}

// The import file's and the log's checksums after a run.
struct Sums {
  uint64_t import = 0, log = 0;
  bool operator==(const Sums&) const = default;
};
Sums sums(const fs::path& dir, const char* importName, const char* logName) {
  return {checksum(dir / importName), checksum(dir / logName)};
}

// One list timed on every core and on one: false when two runs that must
// write the same bytes did not.
bool benchList(const Options& o, const fs::path& root, bool messy) {
  const fs::path dir = root / (messy ? "messy" : "clean");
  fs::create_directories(dir);
  const fs::path input = dir / "LIST.CSV";
  const uint8_t comment = messy ? '*' : 0;
  const char* const columns = messy ? "NOTES,DOB,PHONE,CITYSTZIP,ADDRESS,NAME" : "NOTES,BIRTH,PHONE,CITYSTZIP,ADDRESS,NAME";

  std::printf("==== the %s list: generating %ld lines ...\n", messy ? "messy" : "clean", o.lines);
  generate(input, o.lines, messy);
  const double bytes = static_cast<double>(fs::file_size(input));
  std::printf("input %s: %.1f MB, %ld lines and a header; %u cores; best of %d runs, page cache warm\n",
              input.c_str(), bytes / 1e6, o.lines, std::thread::hardware_concurrency(), o.runs);
  if (messy) {
    const MessyShares m;
    std::printf("  lines in hundredths: %u unclosed quote, %u text after a quote, %u blank, %u comments (*), "
                "%u short; of the records about half hold a value the parsers cannot read\n",
                m.unclosed, m.junkAfterQuote, m.blank, m.comment, m.short_);
  }
  std::printf("\n");

  const std::vector<std::string> wcArgs = {"wc", "-l", input.string()};
  std::vector<std::string> mlrArgs = {"mlr", "--icsv", "--ocsv", "--lazy-quotes", "cut", "-o", "-f",
                                      columns, input.string()};
  // Short lines are padded rather than an error.
  if (messy) mlrArgs.insert(mlrArgs.begin() + 4, "--allow-ragged-csv-input");
  runCommand(wcArgs, Cores::kAll);  // warms the page cache
  const std::vector<std::string> duckArgs = duckdbCommand(input, dir / "DUCKDB.TXT", columns);
  const fs::path ours = fs::path(ASCIICONV_BENCH_DIR) / "asciiconv-batch";
  const std::vector<std::string> batchArgs = batchCommand(ours, input, dir, comment, "BATCH.TXT", "BATCH.LOG");
  std::vector<std::string> beforeArgs;
  if (!o.before.empty()) beforeArgs = batchCommand(o.before, input, dir, comment, "BEFORE.TXT", "BEFORE.LOG");

  // Every peer on every core, then on one, each figure the best of the runs.
  struct Figures {
    Run wc, mlr, duck, job, batch, before;
    Sums batchSums, beforeSums;
  };
  auto figures = [&](Cores cores) {
    Figures f;
    f.wc = measure(o.runs, [&] { return runCommand(wcArgs, cores); });
    f.mlr = measure(o.runs, [&] { return runCommand(mlrArgs, cores, false, dir / "MLR.TXT"); });
    if (!duckArgs.empty()) f.duck = measure(o.runs, [&] { return runCommand(duckArgs, cores); });
    f.job = measure(o.runs, [&] { return runJob(input, dir, comment, cores); });
    // The two builds in turn, so the machine's other work falls on both alike.
    for (int i = 0; i < o.runs; ++i) {
      const Run b = runCommand(batchArgs, cores);
      if (i == 0 || b.seconds < f.batch.seconds) f.batch = b;
      if (beforeArgs.empty()) continue;
      const Run a = runCommand(beforeArgs, cores);
      if (i == 0 || a.seconds < f.before.seconds) f.before = a;
    }
    f.batchSums = sums(dir, "BATCH.TXT", "BATCH.LOG");
    f.beforeSums = sums(dir, "BEFORE.TXT", "BEFORE.LOG");
    return f;
  };
  const Figures all = figures(Cores::kAll);
  const Figures one = figures(Cores::kOne);
  const Sums screens = sums(dir, "IMPORT.TXT", "CONVERT.LOG");
  const Run& job = all.job;

  std::printf("On every core:\n");
  row("wc -l", all.wc.seconds, bytes, &all.wc);
  row("mlr cut -o -f (plain reorder)", all.mlr.seconds, bytes, &all.mlr);
  if (!duckArgs.empty()) row("DuckDB COPY (plain reorder)", all.duck.seconds, bytes, &all.duck);
  row("asciiconv-batch (one read)", all.batch.seconds, bytes, &all.batch);
  if (!beforeArgs.empty()) row("asciiconv-batch, the build before", all.before.seconds, bytes, &all.before);
  row("asciiconv scan", job.scan, bytes, nullptr);
  row("asciiconv delimited pass", job.pass, bytes, nullptr);
  row("asciiconv conversion", job.convert, bytes, nullptr);
  row("asciiconv screens' job (two reads)", job.seconds, bytes, &job);
  std::printf("\nOn one core (core 0, as taskset -c 0):\n");
  row("mlr cut -o -f (plain reorder)", one.mlr.seconds, bytes, &one.mlr);
  if (!duckArgs.empty()) row("DuckDB COPY (plain reorder)", one.duck.seconds, bytes, &one.duck);
  row("asciiconv-batch (one read)", one.batch.seconds, bytes, &one.batch);
  if (!beforeArgs.empty()) row("asciiconv-batch, the build before", one.before.seconds, bytes, &one.before);
  row("asciiconv scan", one.job.scan, bytes, nullptr);
  row("asciiconv delimited pass", one.job.pass, bytes, nullptr);
  row("asciiconv conversion", one.job.convert, bytes, nullptr);
  row("asciiconv screens' job (two reads)", one.job.seconds, bytes, &one.job);

  std::printf("\n  asciiconv threads: %ld on every core, %ld on one\n", job.threads, one.job.threads);
  // Miller writes a header line; DuckDB and asciiconv none.
  std::printf("  output rows: asciiconv %ld, DuckDB %ld, Miller %ld\n", lineCount(dir / "BATCH.TXT"),
              duckArgs.empty() ? -1L : lineCount(dir / "DUCKDB.TXT"), lineCount(dir / "MLR.TXT") - 1);
  std::printf("  ratios, peer time / asciiconv time (above 1: asciiconv is faster)\n");
  std::printf("  %-34s %14s %14s\n", "", "every core", "one core");
  auto ratio = [](const char* what, double allPeer, double allOurs, double onePeer, double oneOurs) {
    std::printf("  %-34s %13.2fx %13.2fx\n", what, allPeer / allOurs, onePeer / oneOurs);
  };
  ratio("batch vs Miller's reorder", all.mlr.seconds, all.batch.seconds, one.mlr.seconds, one.batch.seconds);
  if (!duckArgs.empty())
    ratio("batch vs DuckDB's reorder", all.duck.seconds, all.batch.seconds, one.duck.seconds,
          one.batch.seconds);
  if (!beforeArgs.empty())
    ratio("batch vs the build before", all.before.seconds, all.batch.seconds, one.before.seconds,
          one.batch.seconds);
  ratio("screens' job vs Miller's reorder", all.mlr.seconds, job.seconds, one.mlr.seconds, one.job.seconds);
  if (!duckArgs.empty())
    ratio("screens' job vs DuckDB's reorder", all.duck.seconds, job.seconds, one.duck.seconds,
          one.job.seconds);
  std::printf("  %-34s %13.2fx\n", "batch vs wc -l", all.wc.seconds / all.batch.seconds);
  std::printf("  %-34s %13.2fx  (wc time / scan time)\n", "scan vs wc -l", all.wc.seconds / job.scan);
  std::printf("  %-34s %13.2fx", "batch, one core to every core", one.batch.seconds / all.batch.seconds);
  if (!beforeArgs.empty()) std::printf("  (the build before %.2fx)", one.before.seconds / all.before.seconds);
  std::printf("\n  output %.1f MB, log %.1f MB\n", static_cast<double>(fs::file_size(dir / "BATCH.TXT")) / 1e6,
              static_cast<double>(fs::file_size(dir / "BATCH.LOG")) / 1e6);
  auto show = [](const char* what, const Sums& s) {
    std::printf("  FNV-1a %-30s import %016llx  log %016llx\n", what, static_cast<unsigned long long>(s.import),
                static_cast<unsigned long long>(s.log));
  };
  show("batch, every core", all.batchSums);
  show("batch, one core", one.batchSums);
  show("screens' job (two reads)", screens);
  if (!beforeArgs.empty()) {
    show("build before, every core", all.beforeSums);
    show("build before, one core", one.beforeSums);
  }
  bool same = all.batchSums == one.batchSums && screens == one.batchSums;
  if (!beforeArgs.empty()) same = same && all.beforeSums == one.batchSums && one.beforeSums == one.batchSums;
  if (!same) std::printf("  the import files or logs differ\n");
  std::printf("\n");
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  const fs::path dir = o.dir / ("asciiconv-job-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  scratch.dir = dir;
  scratch.keep = o.keep;
  bool same = true;
  if (o.only != "messy") same = benchList(o, dir, false) && same;
  if (o.only != "clean") same = benchList(o, dir, true) && same;
  return same ? 0 : 1;
}
