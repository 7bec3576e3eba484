#!/bin/sh
# Fuzzes the FAT reader and the find calls for N seconds (default 300):
#   platform/dos/fuzz/run.sh [seconds] [out-dir]
# Needs clang (with libFuzzer) and mtools. Builds with
# -fsanitize=fuzzer,address,undefined, makes a seed corpus of small FAT12,
# FAT16 and FAT32 images with mtools, and keeps the corpus and any crash
# files in out-dir (default build-fuzz/dos under the repository).
set -eu
seconds=${1:-300}
here=$(cd "$(dirname "$0")" && pwd)
dos=$(dirname "$here")
repo=$(cd "$dos/../.." && pwd)
out=${2:-$repo/build-fuzz/dos}
mkdir -p "$out/seeds" "$out/corpus" "$out/crashes"
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$dos/include" -I"$dos/src" "$dos"/src/*.cpp "$here/dos_fuzz.cpp" -o "$out/dos_fuzz"

# Seeds: a small tree on each FAT type, cut after its last non-zero sector.
seed() {
    name=$1; shift
    img="$out/seeds/$name.img"
    rm -f "$img"
    mformat -i "$img" -C "$@" ::
    printf 'x' > "$out/one"
    mlabel -i "$img" ::FUZZ
    mmd -i "$img" ::/A ::/A/B ::/TOOLS.EXE ::/HID
    mcopy -i "$img" "$out/one" ::/A/X.EXE
    mcopy -i "$img" "$out/one" ::/A/B/Y.COM
    mcopy -i "$img" "$out/one" "::/A/a long name.exe"
    mcopy -i "$img" "$out/one" ::/Z.EXE
    mattrib -i "$img" +h ::/HID
    mattrib -i "$img" +s ::/Z.EXE
    mdel -i "$img" ::/A/X.EXE
    python3 - "$img" <<'PY'
import sys
path = sys.argv[1]
data = open(path, 'rb').read()
end = len(data)
while end > 512 and not any(data[end - 512:end]):
    end -= 512
open(path, 'wb').write(data[:end])
PY
}
seed fat12 -T 128 -h 1 -s 8
seed fat16 -T 8400 -h 2 -s 21 -c 1
seed fat32 -T 66700 -h 16 -s 32 -F -c 1

max=$(wc -c "$out"/seeds/*.img | awk '$2 != "total" && $1 > m { m = $1 } END { print m }')
cd "$out/crashes"
"$out/dos_fuzz" -max_total_time="$seconds" -max_len="$max" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$out/corpus" "$out/seeds"
