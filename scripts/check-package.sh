#!/usr/bin/env bash
# Builds a Release tree in build/package, makes the Debian package with
# cpack, unpacks it and checks it: exactly the files meant to be installed,
# in their places and equal to their sources; tools that link no display or
# sound library, the window module that does; a Depends field computed from
# the shared libraries, the module's included, that names SDL2; the unpacked
# chromo run headless on the unpacked sample picture writing the sample
# palette, and again with a display named, finding its module in the
# unpacked tree; the manual pages clean under mandoc's lint.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF -DKIT_WERROR=ON >/dev/null
cmake --build "$build"
rm -f "$build"/colormap-kit_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/colormap-kit_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "Expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "Package: $deb"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
root=$unpacked/root
dpkg-deb -x "$deb" "$root"

fail() { echo "$*" >&2; exit 1; }

expected="./usr/bin/chromo
./usr/bin/lumbrel
./usr/bin/tintor
./usr/lib/colormap-kit/colormap-kit-sdl.so
./usr/share/colormap-kit/font.fnt
./usr/share/colormap-kit/sample.lbm
./usr/share/colormap-kit/sample.pal
./usr/share/doc/colormap-kit/README.md
./usr/share/man/man1/chromo.1
./usr/share/man/man1/lumbrel.1
./usr/share/man/man1/tintor.1"
found=$(cd "$root" && find . ! -type d | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "The package holds other files than expected:
$(diff <(echo "$expected") <(echo "$found"))"

same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
same "$root/usr/share/colormap-kit/font.fnt" "$build/font.fnt"
same "$root/usr/share/colormap-kit/sample.lbm" samples/sample.lbm
same "$root/usr/share/colormap-kit/sample.pal" samples/sample.pal
same "$root/usr/share/doc/colormap-kit/README.md" README.md
for page in lumbrel tintor chromo; do
  same "$root/usr/share/man/man1/$page.1" "man/$page.1"
  [ -x "$root/usr/bin/$page" ] || fail "usr/bin/$page is not executable"
done

for page in lumbrel tintor chromo; do
  if readelf -d "$root/usr/bin/$page" | grep NEEDED | grep -Eiq 'sdl|x11|xcb|wayland|pulse|asound'; then
    fail "usr/bin/$page links a display or sound library"
  fi
done
readelf -d "$root/usr/lib/colormap-kit/colormap-kit-sdl.so" | grep NEEDED | grep -q libSDL2 ||
  fail "the window module does not link SDL2"

[ "$(dpkg-deb -f "$deb" Package)" = colormap-kit ] || fail "The package is not named colormap-kit"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libsdl2* ]] || fail "Depends does not name libsdl2"

(cd "$unpacked" &&
  env -u DISPLAY -u WAYLAND_DISPLAY -u COLORMAP_KIT_SCRIPT \
    root/usr/bin/chromo root/usr/share/colormap-kit/sample.lbm sample.pal </dev/null >/dev/null)
same "$unpacked/sample.pal" samples/sample.pal
rm "$unpacked/sample.pal"
(cd "$unpacked" &&
  env -u WAYLAND_DISPLAY -u COLORMAP_KIT_SCRIPT DISPLAY=:299 \
    root/usr/bin/chromo root/usr/share/colormap-kit/sample.lbm sample.pal </dev/null >/dev/null 2>errors)
[ ! -s "$unpacked/errors" ] || fail "The unpacked chromo did not load its module: $(cat "$unpacked/errors")"
same "$unpacked/sample.pal" samples/sample.pal
echo "The unpacked chromo wrote the sample palette, with and without a display named"

mandoc -Tlint "$root"/usr/share/man/man1/*.1
echo "Manual pages clean under mandoc -Tlint"
