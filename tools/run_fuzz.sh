#!/usr/bin/env bash
# Builds the fuzz targets (tools/fuzz/*_fuzz.cpp) with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz and runs them
# all at once, each for SECONDS seconds (so the whole step takes about that
# long however many cores there are).
#   tools/run_fuzz.sh [SECONDS]     (default 60)
# Prints one summary line; when a target fails, its output instead, and the
# input that broke it is left as build-fuzz/<target>-crash-*. Ends non-zero then.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"
cxx=${CXX_FUZZ:-clang++}
logs="$build/fuzz-logs"
mkdir -p "$logs"

targets=()
for src in "$top"/tools/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

if ! { cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DASCIICONV_SANITIZE=ON -DASCIICONV_FUZZ=ON &&
       cmake --build "$build" --target "${targets[@]}" store_seeds fuzz_seeds; } >"$logs/build.log" 2>&1; then
  cat "$logs/build.log"
  echo "fuzz: the fuzz targets did not build" >&2
  exit 1
fi

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/store"
"$build/store_seeds" "$seeds/store" >/dev/null
"$build/fuzz_seeds" "$seeds" >/dev/null

pids=()
for t in "${targets[@]}"; do
  name=${t%_fuzz}
  corpus="$build/corpus/$name"
  # A target without seeds of its own starts from an empty corpus.
  mkdir -p "$corpus" "$seeds/$name"
  "$build/$t" -max_total_time="$seconds" -max_len=16384 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$corpus" "$seeds/$name" >"$logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=()
runs=0
for i in "${!targets[@]}"; do
  name=${targets[$i]%_fuzz}
  if ! wait "${pids[$i]}"; then
    failed+=("$name")
    continue
  fi
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -n 1)
  runs=$((runs + ${n:-0}))
done

if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "==== fuzz target $name failed; its output:"
    tail -n 60 "$logs/$name.log"
  done
  echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets (${targets[*]%_fuzz}), ${seconds} s each at once, $runs inputs, no failures"
