#!/usr/bin/env bash
# Measures the kit: the generator's tables against the plain per-entry loop
# (Google Benchmark), and whole headless runs of chromo and lumbrel on the
# sample next to the start of the same binary.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=ON >/dev/null
cmake --build build/bench

build/bench/bench/tables_bench
bench/whole_run.py build/bench/chromo -- samples/sample.lbm out.pal
bench/whole_run.py build/bench/lumbrel -- -RGBYX -CR300 -CG200 -CB100 64 samples/sample.lbm
