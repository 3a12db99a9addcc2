#!/usr/bin/env bash
# Builds the kit and runs the whole test suite, every build with warnings as
# errors: with g++ under Address- and UndefinedBehaviorSanitizer (the unit
# tests once more in a shuffled order, twice over), with g++ as a user builds
# it (Release, tests on), the SDL backend's tests, lumbrel's threaded shade
# levels and the editor's colormap copied on a second thread under
# ThreadSanitizer, the suite again built by clang (sanitizers on) with the
# benchmarks built so they keep building, the web page built and tested in
# headless Chromium against the native tools, the Debian package made and
# checked, and a short fuzzing run of the LBM reader, the PCX reader and
# the picture-and-palette reader. The ctest passes run their tests in parallel,
# as many at once as there are processors; a test that cannot share the
# machine holds a lock of its own (tests/CMakeLists.txt). A stage that fails
# ends the run with a line naming it.
set -Eeuo pipefail
cd "$(dirname "$0")/.."

stage=
# Prints a stage's heading and names it for the failure line.
begin() {
  stage=$1
  echo "== $stage"
}
trap 'code=$?; [ "$BASHPID" != $$ ] || echo "test.sh: FAILED in \"${stage:-the setup}\": $BASH_COMMAND (status $code)" >&2' ERR
parallel=$(nproc)

scripts/install-deps.sh test

# What the libraries under SDL keep for good is not a leak of the kit's.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

begin "g++, AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIT_SANITIZE=ON -DKIT_WERROR=ON >/dev/null
cmake --build build/asan
ctest --test-dir build/asan --output-on-failure -j "$parallel"
seed=$((RANDOM + 1))
begin "The unit tests again, shuffled by seed $seed, twice over"
build/asan/tests/unit_tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=2 --gtest_brief=1

begin "g++, Release with tests, as a user builds it"
cmake -S . -B build/release-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_WERROR=ON >/dev/null
cmake --build build/release-tests
ctest --test-dir build/release-tests --output-on-failure -j "$parallel"

begin "g++, ThreadSanitizer: the SDL backend, lumbrel's threads, tintor's emergency copies"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIT_TSAN=ON -DKIT_WERROR=ON >/dev/null
cmake --build build/tsan --target sdl_tests sdl_probe sdl_audio_tests sdl_audio_probe unit_tests e2e_tests
ctest --test-dir build/tsan -L sdl --output-on-failure -j "$parallel"
ctest --test-dir build/tsan -R '^(Lumbrel(Run|ShadeLevels|Screen)|EditorState|BlendTable)\.' --output-on-failure \
  -j "$parallel"

begin "clang, AddressSanitizer and UndefinedBehaviorSanitizer (the benchmarks built too)"
cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DKIT_SANITIZE=ON -DKIT_BENCH=ON -DKIT_WERROR=ON >/dev/null
cmake --build build/clang
ctest --test-dir build/clang --output-on-failure -j "$parallel"

begin "The web page: built by emscripten, tested in headless Chromium against the native tools"
scripts/build-web.sh
tests/web/run.sh build/release-tests build/web

begin "The Debian package"
scripts/check-package.sh

begin "clang: the readers fuzzed"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
