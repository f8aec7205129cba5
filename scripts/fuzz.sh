#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, ASan + UBSan) in ./build-fuzz and runs one of them.
#   scripts/fuzz.sh                  lists the harnesses
#   scripts/fuzz.sh table 600        fuzzes the table reader for 600 seconds
# Further arguments go to libFuzzer (e.g. -jobs=2). New inputs collect in build-fuzz/corpus/<name>;
# the seeds of fuzz/corpus/<name> are read, never written. A crash is written to
# build-fuzz/crash-*; copy it into fuzz/corpus/<name>/ once it is fixed, so that the replay test
# keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  for f in fuzz/fuzz_*.cpp; do n=${f#fuzz/fuzz_}; echo "${n%.cpp}"; done
  exit 0
fi
name=$1
seconds=${2:-600}
shift $(( $# >= 2 ? 2 : 1 ))
scripts/setup.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKARUMIO_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target "fuzz_$name"
mkdir -p "build-fuzz/corpus/$name"
cd build-fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
exec "./fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$@" \
  "corpus/$name" "../fuzz/corpus/$name"
