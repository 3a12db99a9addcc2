#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes them for a while (default 60 s, or
# the first argument in seconds, shared among the three) from scratch
# copies of their seeds: the LBM reader from tests/fuzz/corpus, the PCX
# reader from tests/fuzz/pcx_corpus, the picture-and-palette reader from
# the PNG fixtures, tests/fuzz/palette_corpus and the PCX seeds.
# Fails when libFuzzer reports a crash, leak, timeout or memory blow-up.
set -euo pipefail

seconds="${1:-60}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$(pwd)"

cmake -S . -B build/fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DKIT_FUZZ=ON -DKIT_SANITIZE=ON -DKIT_WERROR=ON
cmake --build build/fuzz --target lbm_read_fuzz picture_read_fuzz pcx_read_fuzz

# New inputs and crash files go to a scratch dir, never into the seeds.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# fuzz TARGET SECONDS MAX_LEN SEED_DIR...
fuzz() {
  local target=$1 time=$2 length=$3
  shift 3
  mkdir "$scratch/$target" "$scratch/$target/corpus" "$scratch/$target/artifacts"
  for seeds in "$@"; do cp "$seeds"/* "$scratch/$target/corpus/"; done
  # LBM pictures of up to 65535x65535 bytes are legal and calloc'd (4 GiB,
  # left untouched), so the malloc limit sits above 4 GiB; the RSS limit
  # still catches memory that is really used. Such a picture still costs
  # about a second under AddressSanitizer (its shadow is poisoned on calloc
  # and free), so inputs are scheduled by their speed to keep them from
  # eating the run.
  local status=0
  "$root/build/fuzz/tests/$target" \
    -max_total_time="$time" \
    -malloc_limit_mb=4200 -rss_limit_mb=2048 -timeout=10 \
    -entropic_scale_per_exec_time=1 -max_len="$length" -print_final_stats=1 \
    -artifact_prefix="$scratch/$target/artifacts/" \
    "$scratch/$target/corpus" || status=$?
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$scratch/$target/artifacts")" ]; then
    mkdir -p build/fuzz/artifacts
    cp "$scratch/$target"/artifacts/* build/fuzz/artifacts/ 2>/dev/null || true
    echo "fuzz.sh: libFuzzer found a problem in $target (status $status); inputs in build/fuzz/artifacts/" >&2
    return 1
  fi
}

# A third of the time each, at least a second. The picture reader's inputs
# reach 70,000 bytes, for Build's palette files of one shade (66,562 bytes,
# or 66,576 with a short extension) to be among them.
third=$(( seconds / 3 > 0 ? seconds / 3 : 1 ))
failed=0
fuzz lbm_read_fuzz "$third" 4096 tests/fuzz/corpus || failed=1
fuzz pcx_read_fuzz "$third" 4096 tests/fuzz/pcx_corpus || failed=1
fuzz picture_read_fuzz "$(( seconds - 2 * third > 0 ? seconds - 2 * third : 1 ))" 70000 \
  tests/fixtures/png tests/fuzz/palette_corpus tests/fuzz/pcx_corpus || failed=1
[ "$failed" -eq 0 ] || exit 1
echo "fuzz.sh: clean after ${seconds} s"
