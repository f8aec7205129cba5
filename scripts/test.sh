#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, no display needed). Then
# builds the same tests with AddressSanitizer and UndefinedBehaviorSanitizer in ./build-sanitize
# and runs them again: the first sanitizer report ends the test program and fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")

scripts/build-sanitize.sh
cd build-sanitize
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
