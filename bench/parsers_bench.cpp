// Cost of one call of the splitter and of each compound-field parser, on
// values of the kind a mailing list holds; name tables of realistic size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/fields/splitter.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"

// Every allocation of the process is counted, so a benchmark can report
// how many its calls make. (GCC takes the free below for a mismatch with the
// new it replaces.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
std::atomic<long> allocations{0};

void* operator new(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace ac;

// Allocations per item of the timed loop.
void countAllocations(benchmark::State& state, long before) {
  state.counters["allocs/item"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_SplitPlainLine(benchmark::State& state) {
  const std::string source = "SMITH,JOHN,P,123 MAIN ST,SPRINGFIELD,IL,62701,217-555-1212,01/02/1965,X";
  ValueList out;
  for (auto _ : state) {
    std::string line = source;
    benchmark::DoNotOptimize(splitDelimitedLine(line, nullptr, out, 1, ',', '"'));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_SplitPlainLine);

void BM_SplitSurroundedLine(benchmark::State& state) {
  const std::string source =
      "\"Smith, John\" , \"12 \"\"B\"\" Main St\",\"Springfield, IL 62701\",\"(217) 555-1212\",\"" +
      std::string(120, 'x') + "\"";
  ValueList out;
  for (auto _ : state) {
    std::string line = source;
    benchmark::DoNotOptimize(splitDelimitedLine(line, nullptr, out, 1, ',', '"'));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_SplitSurroundedLine);

void BM_SplitRefusedLine(benchmark::State& state) {
  const std::string source = "a,b,\"unclosed value that runs to the end of the line";
  FILE* log = std::fopen("/dev/null", "w");
  ValueList out;
  for (auto _ : state) {
    std::string line = source;
    benchmark::DoNotOptimize(splitDelimitedLine(line, log, out, 7, ',', '"'));
  }
  std::fclose(log);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitRefusedLine);

NameTable tableOf(std::initializer_list<const char*> entries, const char* prefix, int padding) {
  NameTable t;
  // Entries that never match stand first, so every search walks the whole table.
  for (int i = 0; i < padding; ++i) t.append(std::string(prefix) + std::to_string(i));
  for (const char* e : entries) t.append(e);
  return t;
}

struct Tables {
  NameTable separators = tableOf({"VAN DER", "VAN", "DE LA", "DE", "ST.", "MC"}, "SEP", 30);
  NameTable suffixes = tableOf({"JR", "Jr.", "SR", "II", "III", "IV", "PHD", "MD", "ESQ"}, "SUF", 50);
  NameTable salutations = tableOf({"MR", "MRS", "MS", "DR", "THE REV", "REV"}, "SAL", 30);
  NameTables view{separators, suffixes, salutations};
};

// Arg: the part (1 last, 2 middle, 3 first, 4 suffix, 5 salutation). The
// conversion's parser on a value it has not seen yet: two values alternate,
// so no call reuses what the parser kept of the last one.
void BM_ParseName(benchmark::State& state) {
  static Tables tables;
  NameParser parser(tables.view);
  const std::string values[] = {"Dr. John Paul Van Der Berg Jr. PhD", "Dr. Paul John Van Der Berg Jr. PhD"};
  const int part = static_cast<int>(state.range(0));
  std::string result;
  size_t k = 0;
  const long before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(parser.parse(values[k++ % 2], part, 1, result));
  countAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseName)->DenseRange(1, 5);

// The five name targets of one value, as a line whose whole-name field feeds
// them all has them parsed; items are values.
void BM_ParseNameAllTargets(benchmark::State& state) {
  static Tables tables;
  NameParser parser(tables.view);
  const std::string values[] = {"Dr. John Paul Van Der Berg Jr. PhD", "Mrs. Mary Ann Smith", "Li O'Neil Sr"};
  std::string result;
  size_t k = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    const std::string& value = values[k++ % 3];
    for (int part = 1; part <= 5; ++part) benchmark::DoNotOptimize(parser.parse(value, part, 1, result));
  }
  countAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseNameAllTargets);

void BM_ParseNameLastFirst(benchmark::State& state) {
  static Tables tables;
  NameParser parser(tables.view);
  const std::string values[] = {"Smith, John Paul", "Smith, Paul John"};
  std::string result;
  size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(parser.parse(values[k++ % 2], 3, 2, result));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseNameLastFirst);

// parseName with the plain tables, which indexes them for this one call (the
// form the tests use; a conversion keeps one NameParser).
void BM_ParseNameOneOff(benchmark::State& state) {
  static Tables tables;
  const std::string value = "Dr. John Paul Van Der Berg Jr. PhD";
  const int part = static_cast<int>(state.range(0));
  std::string result;
  for (auto _ : state) benchmark::DoNotOptimize(parseName(tables.view, value, part, 1, result));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseNameOneOff)->Arg(1)->Arg(4);

// Arg: the part (1 city, 2 state, 3 ZIP).
void BM_ParseCityStateZip(benchmark::State& state) {
  const std::string value = "St. Louis, MO 63101-1234";
  const int part = static_cast<int>(state.range(0));
  std::string result;
  for (auto _ : state) benchmark::DoNotOptimize(parseCityStateZip(value, part, 1, result));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseCityStateZip)->DenseRange(1, 3);

// The split a conversion makes: all the elements at once, into the elements
// and scratch space it keeps from value to value.
void BM_CityStateZipKept(benchmark::State& state) {
  const std::string values[] = {"Los Angeles, CA 90210", "St. Louis, MO 12345-1234", "Reno NV 89501"};
  CityStateZipScratch scratch;
  CityStateZip elements;
  size_t i = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cityStateZipElements(values[i++ % std::size(values)], 1, true, scratch, elements);
    benchmark::DoNotOptimize(elements);
  }
  countAllocations(state, before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CityStateZipKept);

// Arg: the part (1 area code, 2 number).
void BM_ParsePhone(benchmark::State& state) {
  const std::string value = "1-(800) 123-4567 x 55";
  const int part = static_cast<int>(state.range(0));
  std::string result;
  for (auto _ : state) benchmark::DoNotOptimize(parsePhone(value, part, 1, result));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParsePhone)->DenseRange(1, 2);

// Arg: the date format 1 to 5.
void BM_ParseDate(benchmark::State& state) {
  static const char* const kValues[] = {"01/02/1965", "1965-01-02", "1965/02/01", "January 2, 1965",
                                        "2 Jan 1965"};
  const int format = static_cast<int>(state.range(0));
  const std::string value = kValues[format - 1];
  std::string result;
  for (auto _ : state) benchmark::DoNotOptimize(parseDate(value, format, 2026, result));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDate)->DenseRange(1, 5);

}  // namespace

BENCHMARK_MAIN();
