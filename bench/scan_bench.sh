#!/bin/sh
# Times progscan over a FAT32 image of 50,000 files in 5,000 directories,
# beside mtools' `mdir -/ -a` over the same image, and prints the ratio.
#   bench/scan_bench.sh [progscan]      (default: build/bin/progscan)
# The image is built once, with `mcopy -s`, into bench/out/ and kept there.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
progscan=${1:-$repo/build/bin/progscan}
out=$here/out
img=$out/scan32.img
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

if [ ! -x "$progscan" ]; then
    echo "no progscan at $progscan; build it first (cmake --build build --target progscan)" >&2
    exit 1
fi

if [ ! -f "$img" ]; then
    echo "building $img (once)..."
    rm -rf "$out/tree"
    mkdir -p "$out/tree"
    # 50 directories of 99 sub-directories each (5,000 in all), 10 files in
    # each of them (50,000 files): .EXE, .COM and others mixed.
    python3 - "$out/tree" <<'PY'
import os, sys
root = sys.argv[1]
exts = ["EXE", "COM", "TXT", "DAT", "EXE", "BAT", "COM", "DOC", "EXE", "SYS"]
for top in range(50):
    top_dir = os.path.join(root, "T%03d" % top)
    os.mkdir(top_dir)
    for i in range(10):
        with open(os.path.join(top_dir, "G%05d.%s" % (i, exts[i])), "wb") as f:
            f.write(b"y" * (1 + top + i))
    for sub in range(99):
        d = os.path.join(top_dir, "S%03d.DIR" % sub)
        os.mkdir(d)
        for i in range(10):
            with open(os.path.join(d, "F%05d.%s" % (sub * 10 + i, exts[i])), "wb") as f:
                f.write(b"x" * (1 + (top * 7 + sub * 3 + i) % 400))
PY
    rm -f "$img.tmp"
    mformat -i "$img.tmp" -C -T 262144 -h 16 -s 32 -F -c 1 ::
    mcopy -s -i "$img.tmp" "$out"/tree/* ::/
    mv "$img.tmp" "$img"
    rm -rf "$out/tree"
fi

now() { date +%s.%N; }

start=$(now)
DOS_DRIVE_C=$img "$progscan" C > "$out/progscan.txt"
mid=$(now)
mdir -/ -a -i "$img" :: > "$out/mdir.txt"
end=$(now)

lines=$(wc -l < "$out/progscan.txt")
awk -v a="$start" -v b="$mid" -v c="$end" -v n="$lines" 'BEGIN {
    p = b - a; m = c - b
    printf "progscan: %.3f s (%d lines)\n", p, n
    printf "mdir -/ -a: %.3f s\n", m
    printf "ratio mdir/progscan: %.2f (above 1: progscan is faster)\n", m / p
}'
