#!/usr/bin/env bash
# Builds the kit's web page into build/web/: index.html, page.css and the
# page's scripts (page.js and the modules it imports, served.js), kit.js and
# kit.wasm, the whole page, to be served as static files. Debian's
# emscripten compiles the kit; libpng and zlib are compiled for it from
# Debian's source packages, fetched with apt-get into build/web-deps/
# through a source list of the script's own (the machine's package
# sources, as deb-src), never into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh web
# Debian's emscripten finds its optimizer's parser (node-acorn) there.
export NODE_PATH=/usr/share/nodejs

deps=$root/build/web-deps
apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" \
  "$deps/src" "$deps/lib" "$deps/include"

# The machine's package sources, as source lists of this script's own.
rm -f "$apt_dir"/sources.list.d/*
: >"$apt_dir/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] &&
    sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
done
apt_options=(-o Dir::Etc::SourceList="$apt_dir/sources.list"
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)

# The newest version of a source package whose files can be had (a mirror
# may list a version it does not hold), unpacked in build/web-deps/src;
# prints the folder.
fetch_source() {
  local package=$1 version folder
  for version in $(apt-cache "${apt_options[@]}" showsrc "$package" |
    sed -n 's/^Version: //p' | sort -rV | uniq); do
    folder=$(cd "$deps/src" && apt-get "${apt_options[@]}" -qq source --download-only \
      "$package=$version" >/dev/null 2>&1 && ls -1 "${package}_${version#*:}.dsc" 2>/dev/null) || continue
    rm -rf "$deps/src/$package-source"
    # apt checked the files against the signed package index; dpkg-source's
    # own look at the signature, with no Debian keyring here, only warns.
    (cd "$deps/src" && dpkg-source -x "$folder" "$package-source" >"$deps/src/$package.log" 2>&1) ||
      { cat "$deps/src/$package.log" >&2; return 1; }
    echo "$deps/src/$package-source"
    return 0
  done
  echo "No source of $package could be fetched" >&2
  return 1
}

if [ ! -f "$deps/lib/libz.a" ] || [ ! -f "$deps/lib/libpng.a" ]; then
  echo "== libpng and zlib from their Debian source packages"
  apt-get "${apt_options[@]}" -qq update
  zlib=$(fetch_source zlib)
  png=$(fetch_source libpng1.6)

  # Their C files, compiled by emcc into static libraries.
  build_library() {
    local name=$1 source=$2 flags=$3
    shift 3
    local objects=() file
    mkdir -p "$deps/obj/$name"
    for file in "$@"; do
      emcc -O3 $flags -I"$source" -I"$deps/include" -c "$source/$file.c" -o "$deps/obj/$name/$file.o"
      objects+=("$deps/obj/$name/$file.o")
    done
    emar rcs "$deps/lib/lib$name.a" "${objects[@]}"
  }
  build_library z "$zlib" "-DHAVE_UNISTD_H -DHAVE_STDARG_H" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
    inffast inflate inftrees trees uncompr zutil
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$deps/include/"
  cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
  build_library png "$png" "" png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil \
    pngset pngtrans pngwio pngwrite pngwtran pngwutil
  cp "$png/png.h" "$png/pngconf.h" "$png/pnglibconf.h" "$deps/include/"
fi

echo "== The kit, compiled by emscripten"
emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIT_TESTS=OFF \
  -DPNG_LIBRARY="$deps/lib/libpng.a" -DPNG_PNG_INCLUDE_DIR="$deps/include" \
  -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build build/web-obj --target kit_page -j "${KIT_JOBS:-4}"

rm -rf build/web
mkdir -p build/web
# The page for people as it is, every script of web/ but kit.js, which is
# in the kit's own script built above.
cp web/index.html web/page.css build/web/
for script in web/*.js; do
  [ "$script" = web/kit.js ] || cp "$script" build/web/
done
cp build/web-obj/page/kit.js build/web-obj/page/kit.wasm build/web/
echo "The page is in build/web/: serve it, for example with"
echo "  python3 -m http.server -d build/web 8000 --bind 127.0.0.1"
