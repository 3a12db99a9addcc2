#!/usr/bin/env bash
# The main job on the bundled sample: builds the kit and runs chromo on the
# sample picture, writing its raw palette file.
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
