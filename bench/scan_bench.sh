#!/bin/sh
# Times progscan beside mtools' `mdir -/ -a` over the same FAT32 images and
# prints the ratios:
#   - a deep tree: 50,000 files in 5,000 directories;
#   - a wide one: a single directory of 4,000 sub-directories, and of
#     16,000, each holding one .EXE and one .COM; and the growth between
#     the two (4 for a cost linear in the entries).
#   bench/scan_bench.sh [progscan]      (default: build/bin/progscan)
# Each figure is the best of five runs. The images are built once, with
# `mcopy -s`, into bench/out/ and kept there.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
progscan=${1:-$repo/build/bin/progscan}
out=$here/out
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null

if [ ! -x "$progscan" ]; then
    echo "no progscan at $progscan; build it first (cmake --build build --target progscan)" >&2
    exit 1
fi
mkdir -p "$out"

# build_image NAME SHAPE [ARG]: bench/out/NAME.img from a tree that
# `make_tree SHAPE ARG` writes, unless it is there already.
build_image() {
    img=$out/$1.img
    [ -f "$img" ] && return
    echo "building $img (once)..."
    rm -rf "$out/tree"
    mkdir -p "$out/tree"
    python3 - "$out/tree" "$2" "${3:-0}" <<'PY'
import os, sys
root, shape, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
if shape == "deep":
    # 50 directories of 99 sub-directories each (5,000 in all), 10 files in
    # each of them (50,000 files): .EXE, .COM and others mixed.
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
else:
    wide = os.path.join(root, "WIDE")
    os.mkdir(wide)
    for i in range(count):
        d = os.path.join(wide, "D%07d" % i)
        os.mkdir(d)
        for ext, size in (("EXE", 1 + i % 300), ("COM", 1 + i % 60)):
            with open(os.path.join(d, "P." + ext), "wb") as f:
                f.write(b"z" * size)
PY
    rm -f "$img.tmp"
    mformat -i "$img.tmp" -C -T 262144 -h 16 -s 32 -F -c 1 ::
    mcopy -s -i "$img.tmp" "$out"/tree/* ::/
    mv "$img.tmp" "$img"
    rm -rf "$out/tree"
}

# best COMMAND...: the shortest wall time of five runs, in seconds.
best() {
    for run in 1 2 3 4 5; do
        start=$(date +%s.%N)
        "$@" > "$out/listing.txt"
        end=$(date +%s.%N)
        echo "$start $end"
    done | awk '{ t = $2 - $1; if (NR == 1 || t < b) b = t } END { printf "%.4f", b }'
}

# compare NAME: progscan and mdir over NAME.img; sets p (progscan's time).
compare() {
    img=$out/$1.img
    p=$(best env DOS_DRIVE_C="$img" "$progscan" C)
    lines=$(wc -l < "$out/listing.txt")
    m=$(best mdir -/ -a -i "$img" ::)
    awk -v n="$1" -v p="$p" -v m="$m" -v l="$lines" 'BEGIN {
        printf "%-8s progscan %.3f s (%d lines), mdir -/ -a %.3f s: progscan takes %.2f of mdir'"'"'s time\n", n, p, l, m, p / m
    }'
}

build_image scan32 deep
build_image wide4k wide 4000
build_image wide16k wide 16000

compare scan32
compare wide4k
p4=$p
compare wide16k
awk -v a="$p4" -v b="$p" 'BEGIN { printf "growth from 4,000 to 16,000 sub-directories: %.1f times (linear: 4)\n", b / a }'
