#!/usr/bin/env bash
# Builds the LBM reader's fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes it for a while (default 60 s, or
# the first argument in seconds) from a scratch copy of the seed corpus.
# Fails when libFuzzer reports a crash, leak, timeout or memory blow-up.
set -euo pipefail

seconds="${1:-60}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$(pwd)"

cmake -S . -B build/fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DKIT_FUZZ=ON -DKIT_SANITIZE=ON -DKIT_WERROR=ON
cmake --build build/fuzz --target lbm_read_fuzz

# New inputs and crash files go to a scratch dir, never into the seeds.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus" "$scratch/artifacts"
cp tests/fuzz/corpus/* "$scratch/corpus/"

# Pictures of up to 65535x65535 bytes are legal and calloc'd (4 GiB, left
# untouched), so the malloc limit sits above 4 GiB; the RSS limit still
# catches memory that is really used. Such a picture still costs about a
# second under AddressSanitizer (its shadow is poisoned on calloc and free),
# so inputs are scheduled by their speed to keep them from eating the run.
status=0
"$root/build/fuzz/tests/lbm_read_fuzz" \
  -max_total_time="$seconds" \
  -malloc_limit_mb=4200 -rss_limit_mb=2048 -timeout=10 \
  -entropic_scale_per_exec_time=1 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$scratch/artifacts/" \
  "$scratch/corpus" || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$scratch/artifacts")" ]; then
  mkdir -p build/fuzz/artifacts
  cp "$scratch"/artifacts/* build/fuzz/artifacts/ 2>/dev/null || true
  echo "fuzz.sh: libFuzzer found a problem (status $status); inputs in build/fuzz/artifacts/" >&2
  exit 1
fi
echo "fuzz.sh: clean after ${seconds} s"
