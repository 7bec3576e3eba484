#!/usr/bin/env bash
# Builds the programs and runs the main job: foxhost loads busycur, shows the
# system arrow, calls ARROW and shows it again, then plays the hourglass and
# the face for a few seconds each.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build >/dev/null
build/bin/foxhost examples/arrow.prg
build/bin/foxhost --show examples/animations.prg
