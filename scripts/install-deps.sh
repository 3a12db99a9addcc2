#!/usr/bin/env bash
# Installs the Debian packages the kit needs: to build it (SDL2, X11,
# libpng); with "test" also to test it (GoogleTest, Google Benchmark to
# build the benchmarks, clang with its sanitizer and fuzzer runtimes,
# strace to stop a run at a chosen system call, what cpack needs for the
# Debian package and lintian to check it, mandoc to lint the manual pages,
# Xvfb, xdotool, openbox and x11-utils for an X server of the tests' own,
# the editor's window and a window manager with another window in front,
# GIMP's palettes, Pillow and netpbm that make the reader's fixtures, and
# emscripten with headless Chromium and Selenium for the web page, and
# Node.js for the page's tests without a browser); with
# "bench" also to measure it (Google Benchmark, Python, GNU time, Xvfb);
# with "web" what scripts/build-web.sh needs (emscripten, node-acorn,
# dpkg-dev). Only missing packages are installed, as root or via sudo.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libpng-dev)
case "${1:-}" in
  test) packages+=(clang libclang-rt-14-dev libgtest-dev libbenchmark-dev strace dpkg-dev file mandoc lintian xvfb xdotool openbox x11-utils gimp-data python3-pil netpbm emscripten node-acorn dpkg-dev nodejs chromium chromium-driver python3-selenium) ;;
  bench) packages+=(libbenchmark-dev python3 time xvfb xauth) ;;
  web) packages+=(emscripten node-acorn dpkg-dev) ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
