#!/usr/bin/env bash
# Builds the template store fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs it for SECONDS seconds.
#   tools/run_fuzz.sh [SECONDS]     (default 60)
# A crash leaves its input as build-fuzz/crash-* and ends with a non-zero code.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"
cxx=${CXX_FUZZ:-clang++}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DASCIICONV_SANITIZE=ON -DASCIICONV_FUZZ=ON >/dev/null
cmake --build "$build" --target store_fuzz store_seeds

corpus="$build/store-corpus"
mkdir -p "$corpus"
"$build/store_seeds" "$corpus"
"$build/store_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -artifact_prefix="$build/" "$corpus"
