#!/usr/bin/env bash
# Measures the kit: the generator's tables and the editor's recomputation
# against the plain per-entry loops (Google Benchmark), whole headless runs of
# chromo, lumbrel and tintor next to the start of the same binary, chromo on
# the sample's bit-plane twins and on its PNG against the sample, the editor's layer in the
# SDL backend under Xvfb (CPU while idle, how soon the pointer follows the
# mouse), lumbrel's windowed start and memory, the editor itself in its
# window (CPU while it waits, how soon an arrow key shows its selection),
# lumpic each way on a 34-level colormap, and the headless screen dump.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_BENCH=ON >/dev/null
cmake --build build/bench

build/bench/bench/tables_bench
build/bench/bench/blend_bench
build/bench/bench/recompute_bench
bare=build/bench/bench/bare_process
bench/whole_run.py --bare "$bare" build/bench/chromo -- samples/sample.lbm out.pal
bench/whole_run.py --bare "$bare" build/bench/lumbrel -- -RGBYX -CR300 -CG200 -CB100 64 samples/sample.lbm

# chromo on the sample's twins in 8 bit planes, rows plain and in ByteRun1,
# against the sample itself in the same series.
build/bench/bench/make_ilbm_twin samples/sample.lbm build/bench/sample-planes.lbm
build/bench/bench/make_ilbm_twin -c samples/sample.lbm build/bench/sample-planes-c.lbm
for twin in build/bench/sample-planes.lbm build/bench/sample-planes-c.lbm; do
  bench/whole_run.py --against "samples/sample.lbm out.pal" build/bench/chromo -- "$twin" out.pal
done
# chromo on the sample as an indexed PNG (Pillow's, in tests/fixtures)
# against the sample itself in the same series.
bench/whole_run.py --against "samples/sample.lbm out.pal" build/bench/chromo -- \
  tests/fixtures/sample.png out.pal
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 build/bench/bench/idle_cpu 10
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 build/bench/bench/pointer_latency 300
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 bench/window_start.py \
  build/bench/first_frame build/bench/lumbrel -- -RGBYX -CR300 -CG200 -CB100 64 samples/sample.lbm

# tintor on a 64-level colormap of the sample: a headless run that ends at
# once on Esc.
work=$PWD/build/bench/tintor-run
mkdir -p "$work"
printf 'down esc\n' >"$work/esc.txt"
(cd "$work" && COLORMAP_KIT_SCRIPT="$work/esc.txt" ../lumbrel 32 ../../../samples/sample.lbm >/dev/null)
COLORMAP_KIT_SCRIPT="$work/esc.txt" bench/whole_run.py --bare "$bare" build/bench/tintor -- \
  samples/sample.pal "$work/colormap.lmp" build/bench/font.fnt
xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 build/bench/bench/tintor_window 10 200

# lumpic on lumbrel's 34-level colormap of the sample: to a picture, the
# picture back, and an RGB copy of it back onto the tables.
work=$PWD/build/bench/lumpic-run
mkdir -p "$work"
(cd "$work" && COLORMAP_KIT_HEADLESS=1 ../lumbrel 34 ../../../samples/sample.lbm </dev/null >/dev/null &&
  ../lumpic ../../../samples/sample.pal colormap.lmp colormap.png &&
  /usr/bin/python3 -c "from PIL import Image; Image.open('colormap.png').convert('RGB').save('rgb.png')")
bench/whole_run.py --bare "$bare" build/bench/lumpic -- samples/sample.pal "$work/colormap.lmp" map.png
bench/whole_run.py --bare "$bare" build/bench/lumpic -- samples/sample.pal "$work/colormap.png" map.lmp
cp "$work/colormap.lmp" "$work/onto.lmp"
bench/whole_run.py --bare "$bare" build/bench/lumpic -- samples/sample.pal "$work/rgb.png" "$work/onto.lmp"

# The headless screen dump of the sample picture: time and size.
build/bench/bench/dump_bench
