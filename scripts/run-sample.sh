#!/usr/bin/env bash
# The main job on the bundled sample: builds the kit, runs chromo on the
# sample picture to write its raw palette file, and lumbrel to write its
# shade levels and all six tint tables.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF >/dev/null
cmake --build build/release

out=build/sample-run
mkdir -p "$out"
echo "chromo samples/sample.lbm $out/sample.pal"
build/release/chromo samples/sample.lbm "$out/sample.pal"
if cmp -s "$out/sample.pal" samples/sample.pal; then
  echo "Palette written to $out/sample.pal ($(stat -c %s "$out/sample.pal") bytes), equal to samples/sample.pal"
else
  echo "Palette $out/sample.pal differs from samples/sample.pal" >&2
  exit 1
fi

# lumbrel writes into the current directory, then waits for one key: in its
# window when there is a display, on the terminal when run from one.
echo "lumbrel -RGBYX -CR300 -CG200 -CB100 32 samples/sample.lbm (in $out)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "(lumbrel shows its tables in a window: press a key there to close it)"
elif [ -t 0 ]; then
  echo "(press a key here, on the terminal, to end lumbrel)"
fi
(cd "$out" && ../release/lumbrel -RGBYX -CR300 -CG200 -CB100 32 ../../samples/sample.lbm)
echo "Shade levels written to $out/colormap.lmp ($(stat -c %s "$out/colormap.lmp") bytes: 32 levels toward white, 32 toward black)"
echo "Tint tables written to $out/altmap.lmp ($(stat -c %s "$out/altmap.lmp") bytes: red, green, blue, gray, inverted gray, custom)"
echo "The editor's font made from samples/font.txt: build/release/font.fnt ($(stat -c %s build/release/font.fnt) bytes)"
