#!/usr/bin/env bash
# Configures and builds Karumio with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# every report fatal) in ./build-sanitize, for scripts/test.sh. Uses ccache when the machine
# has it.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # The test programs use a precompiled header, which ccache caches only with this sloppiness;
  # it goes with the launcher, so that a plain `cmake --build` caches them too.
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
# -O1 keeps the stacks readable and builds faster than -O2; Debug keeps Qt's inline asserts on.
# Line tables are all the debug information a sanitizer report needs for its file:line stacks,
# and they compile and link in a fraction of the time of full debug information.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DKARUMIO_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-sanitize
