#!/usr/bin/env bash
# Configures and builds Karumio in ./build (Ninja, RelWithDebInfo). Uses ccache when the
# machine has it (it is not required).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # The test programs use a precompiled header, which ccache caches only with this sloppiness;
  # it goes with the launcher, so that a plain `cmake --build` caches them too.
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build
