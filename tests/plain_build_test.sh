#!/usr/bin/env bash
# A plain configure on a machine without GoogleTest (hidden here from
# CMake) succeeds and leaves the tests out with one message; asking for the
# tests with -DKIT_TESTS=ON still requires GoogleTest.
#   plain_build_test.sh SOURCE_DIR CMAKE GENERATOR
set -euo pipefail
source_dir=$1 cmake=$2 generator=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

configure() {
  local build=$1
  shift
  "$cmake" -S "$source_dir" -B "$scratch/$build" -G "$generator" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "$@" >"$scratch/$build.log" 2>&1
}

configure plain || fail "A plain configure without GoogleTest failed: $(cat "$scratch/plain.log")"
message="GoogleTest not found: the tests are left out (-DKIT_TESTS=ON requires it)"
[ "$(grep -c "GoogleTest" "$scratch/plain.log")" -eq 1 ] &&
  grep -qxF -- "-- $message" "$scratch/plain.log" ||
  fail "The plain configure did not say once that the tests are left out: $(cat "$scratch/plain.log")"
[ ! -e "$scratch/plain/tests" ] || fail "The plain configure set up the tests without GoogleTest"

if configure asked -DKIT_TESTS=ON; then
  fail "-DKIT_TESTS=ON without GoogleTest configured: $(cat "$scratch/asked.log")"
fi
grep -q "GTest" "$scratch/asked.log" ||
  fail "-DKIT_TESTS=ON failed, but not for want of GoogleTest: $(cat "$scratch/asked.log")"
echo "Without GoogleTest the tests are left out, unless asked for"
