#!/usr/bin/env bash
# Configures and builds Karumio with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# every report fatal) in ./build-sanitize, for scripts/test.sh. Uses ccache when the machine
# has it.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 keeps the stacks readable and builds faster than -O2; Debug keeps Qt's inline asserts on.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_CXX_COMPILER=clang++ -DKARUMIO_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build-sanitize
