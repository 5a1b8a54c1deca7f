// Throughput and memory of the input scan on generated delimited files, with
// `wc -l` on the same file as the yardstick, and the cost of reading every
// line back through the line index as the conversion does.
//
//   scan_bench [large line count, default 2000000] [small line count, default 1000]

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/lines/line_index.h"
#include "frame/scan_box.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

long peakKiB() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Written through one small buffer, so making the file does not raise the peak.
void writeDelimited(const fs::path& path, long lines) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror("generate");
    std::exit(1);
  }
  char line[256];
  for (long n = 1; n <= lines; ++n) {
    int len =
        std::snprintf(line, sizeof line,
                      "\"SMITH%ld\",\"JOHN\",\"%ld MAIN STREET\",\"SPRINGFIELD\",\"IL\",\"62701\","
                      "\"(217) 555-%04ld\",\"%02ld/%02ld/19%02ld\"%s\r\n",
                      n, n % 9999 + 1, n % 10000, n % 12 + 1, n % 28 + 1, n % 100, n % 7 == 0 ? "   " : "");
    std::fwrite(line, 1, static_cast<size_t>(len), f);
  }
  std::fclose(f);
}

struct Result {
  long lines = 0;
  double bytes = 0;
  int status = 0;
  double scanSeconds = 0;
  double readBackSeconds = 0;
  double wcSeconds = 0;
  long wcLines = 0;
  long peakAfter = 0;
};

Result measure(const fs::path& dir, long lines) {
  Result r;
  fs::path input = dir / ("input-" + std::to_string(lines) + ".csv");
  writeDelimited(input, lines);
  r.bytes = static_cast<double>(fs::file_size(input));

  {
    ac::VirtualConsole con;
    ac::ProgramState st(con);
    st.screen.setup();
    st.files.workPath = dir.string();
    st.files.inputPath = input.string();
    st.files.lineIndex.input = std::fopen(input.c_str(), "rb");
    if (!st.files.lineIndex.input ||
        ac::LineIndexOpen(st.files.lineIndex, st.files.workPath) != ac::Outcome::kDone) {
      std::fprintf(stderr, "cannot open the input or the line index\n");
      std::exit(1);
    }
    auto t = Clock::now();
    r.status = ac::exitCode(ac::ScanInputFile(st));
    r.scanSeconds = secondsSince(t);
    r.lines = st.files.lineIndex.lineCount;

    // Every line in order, text into one caller buffer: the conversion's pattern.
    std::string buffer;
    size_t chars = 0;
    t = Clock::now();
    for (int32_t n = 1; n <= st.files.lineIndex.lineCount; ++n) {
      ac::LineEntry* e = ac::LineIndexGet(st.files.lineIndex, n);
      if (e) chars += ac::ReadLineText(st.files.lineIndex, *e, &buffer).size();
    }
    r.readBackSeconds = secondsSince(t);
    if (chars == 0 && st.files.lineIndex.lineCount > 0) std::fprintf(stderr, "read back nothing\n");
    r.peakAfter = peakKiB();
    ac::LineIndexClose(st.files.lineIndex);
    std::fclose(st.files.lineIndex.input);
    st.files.lineIndex.input = nullptr;
  }

  std::string cmd = "wc -l < '" + input.string() + "'";
  auto t = Clock::now();
  if (FILE* p = popen(cmd.c_str(), "r")) {
    if (std::fscanf(p, "%ld", &r.wcLines) != 1) r.wcLines = -1;
    pclose(p);
  }
  r.wcSeconds = secondsSince(t);
  fs::remove(input);
  return r;
}

void report(const char* label, const Result& r) {
  double mib = r.bytes / (1024.0 * 1024.0);
  std::printf("%s: %ld lines, %.1f MiB, scan status %d\n", label, r.lines, mib, r.status);
  std::printf("  scan            %8.3f s  %8.1f MiB/s  %6.2f M lines/s\n", r.scanSeconds, mib / r.scanSeconds,
              r.lines / r.scanSeconds / 1e6);
  std::printf("  wc -l           %8.3f s  %8.1f MiB/s  (%ld lines, process start included)\n", r.wcSeconds,
              mib / r.wcSeconds, r.wcLines);
  std::printf("  read every line %8.3f s  %8.1f MiB/s  (line index get + text read)\n", r.readBackSeconds,
              mib / r.readBackSeconds);
  std::printf("  peak RSS after  %8ld KiB\n", r.peakAfter);
}

}  // namespace

int main(int argc, char** argv) {
  long large = argc > 1 ? std::atol(argv[1]) : 2000000;
  long small = argc > 2 ? std::atol(argv[2]) : 1000;
  fs::path dir = fs::temp_directory_path() / ("asciiconv-scan-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);

  long baseline = peakKiB();
  std::printf("peak RSS at start: %ld KiB\n", baseline);
  // Small first: ru_maxrss only grows, so a rise after the large file is the
  // memory that the file's size costs.
  Result s = measure(dir, small);
  report("small", s);
  Result l = measure(dir, large);
  report("large", l);
  std::printf("peak RSS growth from small to large file: %ld KiB\n", l.peakAfter - s.peakAfter);

  fs::remove_all(dir);
  return s.status == 0 && l.status == 0 && l.wcLines == l.lines ? 0 : 1;
}
