#!/usr/bin/env bash
# Builds everything and runs every test.
#   bash test.sh             into build/
#   bash test.sh --sanitize  into build-asan/, under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
build=build
flags=(-DAUDIT_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DAUDIT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  # Any report ends the run with a failure.
  export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
