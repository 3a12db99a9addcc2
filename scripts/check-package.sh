#!/usr/bin/env bash
# Builds a Release tree in build/package, makes the Debian package with
# cpack, unpacks it and checks it: exactly the files meant to be installed,
# in their places and equal to their sources; tools that link libpng and no
# display or sound library, the window module that does; a Depends field
# computed from the shared libraries, the module's included, that names SDL2
# and libpng (loaded by the tools, not carried inside them); the unpacked
# chromo run headless on the unpacked sample picture writing the sample
# palette, and again with a display named, finding its module in the
# unpacked tree; the unpacked lumpic making a picture of tables and the
# tables again from it; the unpacked mixel making a blend table of the
# sample palette, rampel two translations, and packel a Build palette; the manual pages, gzipped, clean under mandoc's
# lint; the changelog's version the package's; and lintian reporting no
# error.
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
./usr/bin/lumpic
./usr/bin/mixel
./usr/bin/packel
./usr/bin/rampel
./usr/bin/tintor
./usr/lib/colormap-kit/colormap-kit-sdl.so
./usr/share/colormap-kit/font.fnt
./usr/share/colormap-kit/sample.lbm
./usr/share/colormap-kit/sample.pal
./usr/share/doc/colormap-kit/README.md
./usr/share/doc/colormap-kit/changelog.gz
./usr/share/doc/colormap-kit/copyright
./usr/share/doc/colormap-kit/doc/blend-table.png
./usr/share/doc/colormap-kit/doc/dark-levels.png
./usr/share/doc/colormap-kit/doc/fidelity.md
./usr/share/doc/colormap-kit/doc/figures.md
./usr/share/doc/colormap-kit/doc/internals.md
./usr/share/doc/colormap-kit/doc/rebuild-differences.png
./usr/share/doc/colormap-kit/doc/tintor-screen.png
./usr/share/doc/colormap-kit/doc/tools.md
./usr/share/man/man1/chromo.1.gz
./usr/share/man/man1/lumbrel.1.gz
./usr/share/man/man1/lumpic.1.gz
./usr/share/man/man1/mixel.1.gz
./usr/share/man/man1/packel.1.gz
./usr/share/man/man1/rampel.1.gz
./usr/share/man/man1/tintor.1.gz"
found=$(cd "$root" && find . ! -type d | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "The package holds other files than expected:
$(diff <(echo "$expected") <(echo "$found"))"

same() { cmp -s "$1" "$2" || fail "$1 differs from $2"; }
same "$root/usr/share/colormap-kit/font.fnt" "$build/font.fnt"
same "$root/usr/share/colormap-kit/sample.lbm" samples/sample.lbm
same "$root/usr/share/colormap-kit/sample.pal" samples/sample.pal
same "$root/usr/share/doc/colormap-kit/README.md" README.md
same "$root/usr/share/doc/colormap-kit/copyright" cmake/debian/copyright
for doc in blend-table.png dark-levels.png fidelity.md figures.md internals.md tintor-screen.png tools.md; do
  same "$root/usr/share/doc/colormap-kit/doc/$doc" "doc/$doc"
done
# Compressed as Debian wants: gzip -9n, no name or time stamp inside.
mkdir "$unpacked/gunzipped"
gunzipped() {
  gzip -t "$1" || fail "$1 is not a whole gzip file"
  [ "$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')" = 0 ] || fail "$1 holds a time stamp"
  local copy
  copy=$unpacked/gunzipped/$(basename "$1" .gz)
  gzip -dc "$1" >"$copy"
  same "$copy" "$2"
}
gunzipped "$root/usr/share/doc/colormap-kit/changelog.gz" cmake/debian/changelog
for page in lumbrel tintor chromo lumpic mixel rampel packel; do
  gunzipped "$root/usr/share/man/man1/$page.1.gz" "man/$page.1"
  [ -x "$root/usr/bin/$page" ] || fail "usr/bin/$page is not executable"
done

for page in lumbrel tintor chromo lumpic mixel rampel packel; do
  if readelf -d "$root/usr/bin/$page" | grep NEEDED | grep -Eiq 'sdl|x11|xcb|wayland|pulse|asound'; then
    fail "usr/bin/$page links a display or sound library"
  fi
  readelf -d "$root/usr/bin/$page" | grep NEEDED | grep -q libpng16 ||
    fail "usr/bin/$page does not link libpng"
done
readelf -d "$root/usr/lib/colormap-kit/colormap-kit-sdl.so" | grep NEEDED | grep -q libSDL2 ||
  fail "the window module does not link SDL2"

[ "$(dpkg-deb -f "$deb" Package)" = colormap-kit ] || fail "The package is not named colormap-kit"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libsdl2* ]] || fail "Depends does not name libsdl2"
# libpng is linked as a shared library, not carried inside the tools.
[[ $depends == *libpng16-16* ]] || fail "Depends does not name libpng16-16"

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

head -c 2048 /dev/urandom >"$unpacked/tables.lmp"
(cd "$unpacked" &&
  root/usr/bin/lumpic root/usr/share/colormap-kit/sample.pal tables.lmp tables.png >/dev/null &&
  root/usr/bin/lumpic root/usr/share/colormap-kit/sample.pal tables.png back.lmp >/dev/null)
same "$unpacked/back.lmp" "$unpacked/tables.lmp"
echo "The unpacked lumpic made a picture of tables and the same tables from it"

line=$(cd "$unpacked" && root/usr/bin/mixel -O50 root/usr/share/colormap-kit/sample.pal glass.lmp)
[ "$line" = "Blend tables written to glass.lmp (65536 bytes: 50 %)" ] ||
  fail "The unpacked mixel said: $line"
[ "$(stat -c %s "$unpacked/glass.lmp")" = 65536 ] || fail "The unpacked mixel wrote no whole table"
echo "The unpacked mixel made a blend table of the sample palette"

line=$(cd "$unpacked" && root/usr/bin/rampel root/usr/share/colormap-kit/sample.pal 112:127=96:111 0:15=0:7)
[ "$line" = "Translations written to remap.lmp (512 bytes: 2 tables)" ] ||
  fail "The unpacked rampel said: $line"
[ "$(stat -c %s "$unpacked/remap.lmp")" = 512 ] || fail "The unpacked rampel wrote no two tables"
echo "The unpacked rampel made two translation tables of the sample palette"

line=$(cd "$unpacked" && root/usr/bin/packel palette root/usr/share/colormap-kit/sample.pal)
[ "$line" = "Build palette written to PALETTE.DAT (74498 bytes: 32 shades, translucency 170)" ] ||
  fail "The unpacked packel said: $line"
[ "$(stat -c %s "$unpacked/PALETTE.DAT")" = 74498 ] || fail "The unpacked packel wrote no whole file"
echo "The unpacked packel made a Build palette file of the sample palette"

mandoc -Tlint "$unpacked"/gunzipped/*.1
echo "Manual pages clean under mandoc -Tlint"

version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(head -n 1 cmake/debian/changelog | sed -n 's/^colormap-kit (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
  fail "cmake/debian/changelog's latest entry is ${changelog_version:-unreadable}, the package is $version"

# lintian's errors fail the check; its warnings are shown. The one warning
# it gives, maintscript-calls-ldconfig, comes from cpack, which calls
# ldconfig after installing any shared object under /usr/lib: the window
# module is a private plugin loaded by its path, so the call finds nothing
# to do and does no harm.
command -v lintian >/dev/null || fail "lintian is missing (scripts/install-deps.sh test installs it)"
status=0
lintian --fail-on error "$deb" >"$unpacked/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$unpacked/lintian" || true
[ "$status" -eq 0 ] || fail "lintian reports errors on $deb (status $status)"
echo "lintian reports no error"
