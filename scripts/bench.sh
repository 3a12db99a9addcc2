#!/usr/bin/env bash
# Measures the kit: the generator's tables and the editor's recomputation
# against the plain per-entry loops (Google Benchmark), whole headless runs of
# chromo and lumbrel on the sample next to the start of the same binary, the
# editor's layer in the SDL backend under Xvfb (CPU while idle, how soon the
# pointer follows the mouse), and the editor itself in its window (CPU while
# it waits, how soon an arrow key shows its selection).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=ON >/dev/null
cmake --build build/bench

build/bench/bench/tables_bench
build/bench/bench/recompute_bench
bench/whole_run.py build/bench/chromo -- samples/sample.lbm out.pal
bench/whole_run.py build/bench/lumbrel -- -RGBYX -CR300 -CG200 -CB100 64 samples/sample.lbm
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 build/bench/bench/idle_cpu 10
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 build/bench/bench/pointer_latency 300
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 build/bench/bench/editor_window 10 200
