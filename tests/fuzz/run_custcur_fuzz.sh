#!/usr/bin/env bash
# Builds the CUSTCUR fuzz target with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder, makes a small seed
# corpus, and fuzzes for SECONDS (default 180). Exit status 0: nothing found.
#   bash tests/fuzz/run_custcur_fuzz.sh [SECONDS]
# BUILD_DIR (default build-fuzz) chooses the build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-180}"
build="${BUILD_DIR:-build-fuzz}"

# busycur and the window system are shared objects that must resolve every
# symbol (-Wl,--no-undefined), so the sanitizers' runtime is the shared one.
runtime="$(dirname "$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)")"
link="-shared-libasan -Wl,-rpath,$runtime"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DAUDIT_FUZZ=ON -DAUDIT_SANITIZE=ON \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
cmake --build "$build" --target custcur_fuzz busycur

work="$build/fuzz/custcur"
seeds="$work/seeds"
corpus="$work/corpus"
mkdir -p "$seeds" "$corpus"

# le32 N: N as four little-endian bytes, in printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
# bitmap SIZEFIELD NBITS BYTE: a 32 by 32 1-bit file head, then NBITS bytes of BYTE.
bitmap() {
  printf "BM$(le32 "$1")\\0\\0\\0\\0\\x3e\\0\\0\\0\\x28\\0\\0\\0\\x20\\0\\0\\0\\x20\\0\\0\\0\\x01\\0\\x01\\0"
  head -c 28 /dev/zero
  printf '\0\0\0\0\xff\xff\xff\0'
  head -c "$2" /dev/zero | tr '\0' "$3"
}
# seed NAME MODE BMPFILE MSKFILE: [mode][x][y][bmp length][bmp][msk]
seed() {
  { printf "\\x$2\\x05\\x05$(le16 "$(stat -c %s "$3")")"; cat "$3" "$4"; } >"$seeds/$1"
}
tmp="$work/parts"
mkdir -p "$tmp"
bitmap 190 128 '\125' >"$tmp/std.bmp"
bitmap 190 128 '\360' >"$tmp/std.msk"
bitmap 126 64 '\017' >"$tmp/small.bmp"
bitmap 318 256 '\201' >"$tmp/tall.bmp"
bitmap 32830 128 '\377' >"$tmp/huge.bmp"
bitmap 62 0 '\0' >"$tmp/empty.bmp"
head -c 61 "$tmp/std.bmp" >"$tmp/cut.bmp"
: >"$tmp/none"
seed pair 00 "$tmp/std.bmp" "$tmp/std.msk"
seed nomask 01 "$tmp/std.bmp" "$tmp/none"
seed maskdir 02 "$tmp/std.bmp" "$tmp/none"
seed small 00 "$tmp/small.bmp" "$tmp/small.bmp"
seed tall 00 "$tmp/tall.bmp" "$tmp/std.msk"
seed huge 00 "$tmp/huge.bmp" "$tmp/huge.bmp"
seed empty 00 "$tmp/empty.bmp" "$tmp/std.msk"
seed cutmask 00 "$tmp/std.bmp" "$tmp/cut.bmp"
seed longname 04 "$tmp/none" "$tmp/none"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The shared runtime must come before every other library of the process.
LD_PRELOAD="$runtime/libclang_rt.asan-x86_64.so" \
  "$build/bin/custcur_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/" "$corpus" "$seeds"
