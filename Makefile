# make demo   builds the program and starts it on the bundled sample
# make demo-utf8  the same on a UTF-8 sample (accents, a byte-order mark)
# make demo-xlsx  the same on the sample as a spreadsheet workbook
# make bench  builds the benchmarks and times the whole job beside wc -l, Miller
#             and DuckDB (its Node package installed into build-bench/)
#             (BENCH_ARGS=--ten-million for the 10,000,000-line run); then a
#             1,000,000-row workbook read into text beside its conversion and
#             Python's openpyxl (python3-openpyxl)
# make test   builds everything and runs every test, then again under ASan/UBSan
#             (after a minute of fuzzing the store reader, the splitter, the
#             cutter, the parsers, the start-up files and the scan, all at once)
# make package  builds the Debian package (Release) into build-package/
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: all deps build demo demo-columnar demo-utf8 demo-xlsx test test-plain test-sanitize fuzz bench package clean

all: build

deps:
	@bash tools/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash tools/demo.sh delimited

demo-columnar: build
	@bash tools/demo.sh columnar

# A UTF-8 list as a spreadsheet saves it (tools/demo.sh utf8-columnar: a report)
demo-utf8: build
	@bash tools/demo.sh utf8

# The sample as a workbook (.xlsx): read directly, no CSV saved first
demo-xlsx: build
	@bash tools/demo.sh xlsx

test: fuzz test-plain test-sanitize

FUZZ_SECONDS ?= 60
fuzz: deps
	@bash tools/run_fuzz.sh $(FUZZ_SECONDS)

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DASCIICONV_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The DuckDB peer's package; the bench goes on without it when npm cannot get it.
DUCKDB_NODE_API ?= 1.5.6-r.1
bench: deps
	@bash tools/deps.sh node || echo "Node and npm could not be installed"
	@bash tools/deps.sh openpyxl || echo "python3-openpyxl could not be installed"
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DASCIICONV_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@[ -d build-bench/node_modules/@duckdb/node-api ] || \
	  npm install --prefix build-bench --no-save --no-audit --no-fund --loglevel=error \
	    @duckdb/node-api@$(DUCKDB_NODE_API) >/dev/null 2>&1 || true
	build-bench/job_bench $(BENCH_ARGS)
	build-bench/workbook_bench

package: deps
	@cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-package -j $(JOBS)
	@cd build-package && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz build-package
