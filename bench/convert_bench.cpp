// Conversion throughput: a generated delimited file of 1,000,000 lines through
// split, the four parsers and the writer, on the virtual console, with small
// name tables and with tables of a hundred entries more; `wc -l` on the same
// file is measured beside it as the floor of reading it at all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/lines/line_index.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "frame/convert_box.h"
#include "frame/scan_box.h"
#include "matchup/matchup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"

namespace {

namespace fs = std::filesystem;
using namespace ac;

// Also the multiplier behind the lines/s counter, so that rate holds only while the generated file
// has exactly this many lines. The ID%07d field keeps a constant width up to 9,999,999.
constexpr int kLines = 1000000;

struct BenchInput {
  fs::path dir;
  fs::path input;
  uintmax_t bytes = 0;

  BenchInput() {
    // The process id keeps two benches running at once out of each other's folder.
    dir = fs::temp_directory_path() / ("asciiconv-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    input = dir / "input.csv";
    std::ofstream out(input, std::ios::binary);
    static const char* const kFirst[] = {"John", "Mary", "Pedro", "Anne", "Li"};
    static const char* const kLast[] = {"Doe", "Van Buren", "Smith", "De La Cruz", "O'Neil"};
    static const char* const kSalut[] = {"Mr.", "Mrs.", "Dr.", "", "Mr"};
    static const char* const kSuffix[] = {"Jr.", "", "III", "", "Sr"};
    static const char* const kCity[] = {"Los Angeles, CA", "St. Louis, MO", "Reno NV", "New York, NY",
                                        "Elko, NV"};
    char line[256];
    for (int i = 0; i < kLines; ++i) {
      // k picks salutation and suffix as a pair; the other words turn over at their own pace:
      // first name every 5 lines, last name every 25, city every 3. Line i = 27 reads "Dr. John B
      // Van Buren III","Elko, NV 00027",(227) 027-0027,04/28/1927,ID0000027. An empty salutation
      // or suffix still leaves its space inside the quotes, and days stop at 28 so that every
      // month has them.
      int k = i % 5;
      std::snprintf(line, sizeof line,
                    "\"%s %s %c %s %s\",\"%s %05d\",(%03d) %03d-%04d,%02d/%02d/19%02d,ID%07d\r\n", kSalut[k],
                    kFirst[(i / 5) % 5], 'A' + i % 26, kLast[(i / 25) % 5], kSuffix[k], kCity[(i / 3) % 5],
                    i % 100000, 200 + i % 800, i % 1000, i % 10000, 1 + i % 12, 1 + i % 28, i % 100, i);
      out << line;
    }
    // Closing flushes the stream; a size taken before it could miss buffered bytes and skew the
    // throughput.
    out.close();
    bytes = fs::file_size(input);
  }
  ~BenchInput() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the program. The output and log go too, as they are written in the same
    // folder.
    fs::remove_all(dir, ec);
  }
};

void match(ProgramState& st, int field, int formatCode, std::initializer_list<int> targets) {
  InputField* f = st.setup.inputFieldList.itemAt(field);
  for (int t : targets) {
    FieldMatchup* m = st.setup.matchupList.itemAt(t);
    m->inputFieldNumber = static_cast<int16_t>(field);
    // The first target matched gives the field its kind, and later ones only raise the count:
    // targets 1 to 5 on field 1 leave matchCount at 5 with the kind of target 1.
    if (f->matchCount++ == 0) f->kind = m->kind;
  }
  f->formatChosen = 1;
  f->formatCode = static_cast<int16_t>(formatCode);
}

// The setup the matchup screen would leave; the conversion destroys it.
void prepareSetup(ProgramState& st) {
  // Both lists must be filled before match() runs, because it dereferences what itemAt returns
  // without a check. Emptying the field list first keeps an earlier iteration's entries from
  // shifting the positions.
  buildMatchupList(st);
  st.setup.inputFieldList.destroy();
  for (int i = 1; i <= 5; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
    f.number = static_cast<int16_t>(i);
    st.setup.inputFieldList.append(f);
  }
  match(st, 1, format::kFirstMiddleLast, {1, 2, 3, 4, 5});
  match(st, 2, format::kCityStZip, {9, 11, 12});
  match(st, 3, format::kPhoneAny, {21, 22});
  match(st, 4, format::kDateMDY, {27});
  // Matched by hand because match() would also mark a format as chosen.
  st.setup.matchupList.itemAt(29)->inputFieldNumber = 5;  // COMMENT 1, copied unchanged
  st.setup.inputFieldList.itemAt(5)->matchCount = 1;
}

// `padding` entries that never match stand first in each name table, so the
// searches walk tables of the size real ones have.
void BM_Convert(benchmark::State& state, const BenchInput* in, int padding) {
  VirtualConsole con;
  ProgramState st(con);
  st.screen.setup();
  st.files.inputPath = in->input.string();
  st.files.workPath = in->dir.string();
  st.files.outputPath = (in->dir / "out.txt").string();
  // The index and the scan work on this stream, so it is opened before them. Both run once, ahead
  // of the timed loop, and every iteration converts from the same index.
  st.files.lineIndex.input = std::fopen(st.files.inputPath.c_str(), "rb");
  st.files.logStream = std::fopen((in->dir / "log.txt").c_str(), "w");
  for (int i = 0; i < padding; ++i) {
    st.files.separators.append("SEP" + std::to_string(i));
    st.files.suffixes.append("SUF" + std::to_string(i));
    st.files.salutations.append("SAL" + std::to_string(i));
  }
  for (const char* s : {"VAN", "VAN DER", "DE LA"}) st.files.separators.append(s);
  for (const char* s : {"JR", "SR", "III"}) st.files.suffixes.append(s);
  for (const char* s : {"MR", "MRS", "DR"}) st.files.salutations.append(s);
  if (LineIndexOpen(st.files.lineIndex, st.files.workPath) != Outcome::kDone ||
      ScanInputFile(st) != Outcome::kDone) {
    state.SkipWithError("cannot index the input file");
    return;
  }
  // These agree with the generated quoting: the comma in "Elko, NV 00027" stays inside its value,
  // and a line splits into the five fields prepareSetup lists.
  st.setup.separatorChar = ',';
  st.setup.surroundChar = '"';

  uintmax_t outBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepareSetup(st);
    // Mode "wb" truncates, so the size read after the conversion is that of one iteration's
    // output, not a running total.
    st.files.outputStream = std::fopen(st.files.outputPath.c_str(), "wb");
    state.ResumeTiming();
    const FlowEnd end = convertFile(st, st.files.outputStream, st.files.logStream);
    if (end.result != FlowResult::kConverted) state.SkipWithError("conversion failed");
    state.PauseTiming();
    outBytes = fs::file_size(st.files.outputPath);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->bytes));
  // kIsRate divides by the elapsed time: 3 iterations in 6 seconds give 3,000,000 / 6 = 500,000
  // lines/s.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLines, benchmark::Counter::kIsRate);
  state.counters["input_MB"] = static_cast<double>(in->bytes) / 1e6;
  state.counters["output_MB"] = static_cast<double>(outBytes) / 1e6;
  LineIndexClose(st.files.lineIndex);
  std::fclose(st.files.lineIndex.input);
  std::fclose(st.files.logStream);
  // st outlives these calls, so the closed streams are cleared from it.
  st.files.lineIndex.input = st.files.logStream = nullptr;
}

void BM_WcLines(benchmark::State& state, const BenchInput* in) {
  // The single quotes keep a temporary path with spaces as one shell word. Each timing includes
  // starting the shell and wc.
  const std::string cmd = "wc -l '" + in->input.string() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("wc -l failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The benchmarks hold this object's address, so it must live until they have run; its destructor
  // then removes the files.
  BenchInput in;
  benchmark::RegisterBenchmark("convert_1M_lines", BM_Convert, &in, 0)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3)
      ->UseRealTime();
  benchmark::RegisterBenchmark("convert_1M_lines_100_entry_tables", BM_Convert, &in, 100)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseRealTime();
  benchmark::RegisterBenchmark("wc_l_same_file", BM_WcLines, &in)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5)
      ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
