#!/bin/sh
# What a playing animation costs: the CPU time foxhost uses, on the real clock,
# while the hourglass plays, as a share of the wall time. Run from anywhere:
#   bench/animation_bench.sh [build-dir] [seconds]     (defaults: build, 5)
# A run with WAIT 0 is taken off, so loading the library does not count.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=${1:-$repo/build}
seconds=${2:-5}
foxhost=$build/bin/foxhost
library=$build/lib/busycur.so

if [ ! -x "$foxhost" ] || [ ! -f "$library" ]; then
    echo "no foxhost or busycur.so under $build; build it first (cmake --build $build)" >&2
    exit 1
fi

python3 - "$foxhost" "$library" "$seconds" <<'PY'
import os, resource, subprocess, sys, tempfile, time

foxhost, library, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])

def run(wait_ms):
    """Wall and CPU seconds of one foxhost run that plays the hourglass for wait_ms."""
    with tempfile.NamedTemporaryFile("w", suffix=".prg", delete=False) as script:
        script.write("SET LIBRARY TO %s\n=HOURGLASS()\nWAIT %d\n=HOURGLASS()\n"
                     % (library, wait_ms))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run([foxhost, "--clock", "real", script.name], check=True,
                   stdout=subprocess.DEVNULL)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    os.unlink(script.name)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu

base_wall, base_cpu = min(run(0) for _ in range(3))
wall, cpu = run(int(seconds * 1000))
ticks = int(seconds * 1000) // 150
play_wall, play_cpu = wall - base_wall, max(cpu - base_cpu, 0.0)
print("hourglass for %.1f s on the real clock (%d ticks)" % (seconds, ticks))
print("  whole run:  wall %.3f s, cpu %.4f s" % (wall, cpu))
print("  start-up:   wall %.3f s, cpu %.4f s" % (base_wall, base_cpu))
print("  playing:    cpu %.4f s of %.3f s wall = %.3f%% of wall time" %
      (play_cpu, play_wall, 100.0 * play_cpu / play_wall))
print("  per tick:   %.1f us of cpu" % (1e6 * play_cpu / max(ticks, 1)))
PY
