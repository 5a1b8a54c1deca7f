// The whole job on a generated mailing list, beside its peers on the same file
// in the same run: `wc -l` (the floor of reading it at all), and Miller's and
// DuckDB's plain reorder of the same columns (no splitting of any value).
// Every process is timed on every core and again on core 0 alone.
//
//   job_bench [--lines N] [--ten-million] [--runs N] [--dir DIR] [--keep]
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
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(
      stderr, "job_bench: %s\nusage: job_bench [--lines N] [--ten-million] [--runs N] [--dir DIR] [--keep]\n",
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

void generate(const fs::path& path, long lines) {
  static const char* const kSalutations[] = {"Mr.", "Mrs.", "Ms.", "Dr.", "The Rev.", "Prof.", "Mr", "Miss"};
  static const char* const kFirst[] = {"John",  "Mary",   "Pedro", "Anne",    "Li",    "Jordan", "Peter",
                                       "Maria", "Robert", "Linda", "Michael", "Aisha", "Hans",   "Chloe"};
  static const char* const kLast[] = {"Smith",  "Doe",          "Van Buren", "De La Cruz",
                                      "O'Neil", "St. John",     "Nguyen",    "Van Der Berg",
                                      "Miller", "Garcia-Lopez", "Le Blanc",  "Johnson"};
  static const char* const kSuffixes[] = {"Jr.", "Sr.", "III", "Ph.D.", "M.D.", "Esq.", "II", "D.D.S."};
  static const char* const kStreets[] = {"Main St",         "Oak Avenue", "Elm St Apt 4", "Pine Road",
                                         "Lake Blvd Ste 2", "1st Street", "Maple Ct"};
  static const char* const kCities[] = {"Los Angeles, CA", "St. Louis, MO",   "Reno NV",      "New York, NY",
                                        "Elko, NV",        "Springfield, IL", "Portland, OR", "Austin, TX"};
  static const char* const kNotes[] = {"Prefers email", "Moved in 2019", "Gold member, renews May",
                                       "Mail returned", "Referred",      "Spring catalogue"};

  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) usage(("cannot write " + path.string()).c_str());
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::mt19937_64 rng(20260115);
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

// A peer program, its standard output thrown away.
Run runCommand(const std::vector<std::string>& argv, Cores cores, bool mayFail = false) {
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    placeChild(cores);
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
int job(const fs::path& input, const fs::path& work, int report, const char* saveAs = nullptr) {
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
  uint16_t fieldCount = 0;
  checkHeaderLine(files.lineIndex, 1, ',', '"');
  if (!delimitedPass(files.lineIndex, log, ',', '"', 0, fieldCount, quiet, goOn).ok() || fieldCount != 6)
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

Run runJob(const fs::path& input, const fs::path& work, Cores cores) {
  int fds[2];
  if (pipe(fds) != 0) usage("no pipe");
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    placeChild(cores);
    close(fds[0]);
    _exit(job(input, work, fds[1]));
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
std::vector<std::string> batchCommand(const fs::path& input, const fs::path& dir) {
  const fs::path tables = fs::path(ASCIICONV_SOURCE_DIR) / "examples";
  const fs::path params = dir / "PARAMS.TXT";
  std::FILE* p = std::fopen(params.c_str(), "wb");
  if (!p) usage(("cannot write " + params.string()).c_str());
  for (const fs::path& line : {input, dir, dir / "BATCH.TXT", dir / "BATCH.LOG", tables / "SALUTAT.TBL",
                               tables / "SEPARAT.TBL", tables / "SUFFIXES.TBL", dir})
    std::fprintf(p, "%s\r\n", line.c_str());
  if (std::fclose(p) != 0) usage(("cannot write " + params.string()).c_str());
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) _exit(job(input, dir, -1, "Bench"));
  waitFor(pid, start, "saving the template");
  return {(fs::path(ASCIICONV_BENCH_DIR) / "asciiconv-batch").string(), "--quiet", params.string(), "Bench"};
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
std::vector<std::string> duckdbCommand(const fs::path& input, const fs::path& output) {
  const fs::path modules = fs::path(ASCIICONV_BENCH_DIR) / "node_modules";
  const fs::path script = fs::path(ASCIICONV_SOURCE_DIR) / "bench" / "duckdb_reorder.cjs";
  if (!fs::is_directory(modules / "@duckdb" / "node-api")) {
    std::printf("  DuckDB left out: @duckdb/node-api is not installed in %s\n", modules.c_str());
    return {};
  }
  std::vector<std::string> argv = {"node", script.string(), modules.string(), input.string(),
                                   output.string()};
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

}  // namespace

int main(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  const fs::path dir = o.dir / ("asciiconv-job-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  scratch.dir = dir;
  scratch.keep = o.keep;
  const fs::path input = dir / "LIST.CSV";

  std::printf("generating %ld lines ...\n", o.lines);
  generate(input, o.lines);
  const double bytes = static_cast<double>(fs::file_size(input));
  std::printf("input %s: %.1f MB, %ld lines and a header; %u cores; best of %d runs, page cache warm\n\n",
              input.c_str(), bytes / 1e6, o.lines, std::thread::hardware_concurrency(), o.runs);

  const std::vector<std::string> wcArgs = {"wc", "-l", input.string()};
  const std::vector<std::string> mlrArgs = {
      "mlr",         "--icsv", "--ocsv", "--lazy-quotes",
      "cut",         "-o",     "-f",     "NOTES,BIRTH,PHONE,CITYSTZIP,ADDRESS,NAME",
      input.string()};
  runCommand(wcArgs, Cores::kAll);  // warms the page cache
  const std::vector<std::string> duckArgs = duckdbCommand(input, dir / "DUCKDB.TXT");
  const std::vector<std::string> batchArgs = batchCommand(input, dir);

  // Every peer on every core, then on one, each figure the best of the runs.
  struct Figures {
    Run wc, mlr, duck, job, batch;
  };
  auto figures = [&](Cores cores) {
    Figures f;
    f.wc = measure(o.runs, [&] { return runCommand(wcArgs, cores); });
    f.mlr = measure(o.runs, [&] { return runCommand(mlrArgs, cores); });
    if (!duckArgs.empty()) f.duck = measure(o.runs, [&] { return runCommand(duckArgs, cores); });
    f.job = measure(o.runs, [&] { return runJob(input, dir, cores); });
    f.batch = measure(o.runs, [&] { return runCommand(batchArgs, cores); });
    return f;
  };
  const Figures all = figures(Cores::kAll);
  const uint64_t everyCore = checksum(dir / "BATCH.TXT");
  const Figures one = figures(Cores::kOne);
  const Run& job = all.job;

  std::printf("On every core:\n");
  row("wc -l", all.wc.seconds, bytes, &all.wc);
  row("mlr cut -o -f (plain reorder)", all.mlr.seconds, bytes, &all.mlr);
  if (!duckArgs.empty()) row("DuckDB COPY (plain reorder)", all.duck.seconds, bytes, &all.duck);
  row("asciiconv-batch (one read)", all.batch.seconds, bytes, &all.batch);
  row("asciiconv scan", job.scan, bytes, nullptr);
  row("asciiconv delimited pass", job.pass, bytes, nullptr);
  row("asciiconv conversion", job.convert, bytes, nullptr);
  row("asciiconv screens' job (two reads)", job.seconds, bytes, &job);
  std::printf("\nOn one core (core 0, as taskset -c 0):\n");
  row("mlr cut -o -f (plain reorder)", one.mlr.seconds, bytes, &one.mlr);
  if (!duckArgs.empty()) row("DuckDB COPY (plain reorder)", one.duck.seconds, bytes, &one.duck);
  row("asciiconv-batch (one read)", one.batch.seconds, bytes, &one.batch);
  row("asciiconv scan", one.job.scan, bytes, nullptr);
  row("asciiconv delimited pass", one.job.pass, bytes, nullptr);
  row("asciiconv conversion", one.job.convert, bytes, nullptr);
  row("asciiconv screens' job (two reads)", one.job.seconds, bytes, &one.job);

  std::printf("\n  asciiconv threads: %ld on every core, %ld on one\n", job.threads, one.job.threads);
  std::printf("  ratios, peer time / asciiconv time (above 1: asciiconv is faster)\n");
  std::printf("  %-34s %14s %14s\n", "", "every core", "one core");
  auto ratio = [](const char* what, double allPeer, double allOurs, double onePeer, double oneOurs) {
    std::printf("  %-34s %13.2fx %13.2fx\n", what, allPeer / allOurs, onePeer / oneOurs);
  };
  ratio("batch vs Miller's reorder", all.mlr.seconds, all.batch.seconds, one.mlr.seconds, one.batch.seconds);
  if (!duckArgs.empty())
    ratio("batch vs DuckDB's reorder", all.duck.seconds, all.batch.seconds, one.duck.seconds,
          one.batch.seconds);
  ratio("screens' job vs Miller's reorder", all.mlr.seconds, job.seconds, one.mlr.seconds, one.job.seconds);
  if (!duckArgs.empty())
    ratio("screens' job vs DuckDB's reorder", all.duck.seconds, job.seconds, one.duck.seconds,
          one.job.seconds);
  std::printf("  %-34s %13.2fx\n", "batch vs wc -l", all.wc.seconds / all.batch.seconds);
  std::printf("  %-34s %13.2fx  (wc time / scan time)\n", "scan vs wc -l", all.wc.seconds / job.scan);
  const uint64_t screens = checksum(dir / "IMPORT.TXT"), batch = checksum(dir / "BATCH.TXT");
  std::printf("  output %.1f MB, FNV-1a %016llx (the same for every build that converts alike)\n",
              static_cast<double>(fs::file_size(dir / "IMPORT.TXT")) / 1e6,
              static_cast<unsigned long long>(screens));
  if (batch != screens || batch != everyCore) {
    std::printf(
        "  the batch program's import file differs: FNV-1a %016llx on one core, %016llx on every core\n",
        static_cast<unsigned long long>(batch), static_cast<unsigned long long>(everyCore));
    return 1;
  }
  return 0;
}
