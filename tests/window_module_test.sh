#!/usr/bin/env bash
# The window module as the tools find it: the tools link the C and C++
# runtimes and libpng (zlib and libm too where the linker keeps them), and
# no SDL, X, Wayland or sound library; with a display named they load the
# module from beside themselves (a display that does not answer then gives
# a headless run with nothing said); a missing or broken module gives one line naming the file
# and the reason, then the headless run; COLORMAP_KIT_HEADLESS keeps the
# module unloaded; lumpic, which shows nothing, never looks for it.
#   window_module_test.sh CHROMO LUMBREL TINTOR LUMPIC SAMPLE_DIR
set -Eeuo pipefail
chromo=$1 lumbrel=$2 tintor=$3 lumpic=$4 samples=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# Any other command that fails ends the test (set -e) with a line naming it.
trap 'code=$?; [ "$BASHPID" != $$ ] || echo "FAILED: line $LINENO: $BASH_COMMAND (status $code)" >&2' ERR

# The libraries each tool links: libpng and the C and C++ runtimes, besides
# libm (lumbrel's and tintor's arithmetic, and libpng's) and libz (libpng's)
# where the linker keeps them, and the sanitizer runtimes.
expected="libc.so.6 libgcc_s.so.1 libpng16.so.16 libstdc++.so.6"
for tool in "$chromo" "$lumbrel" "$tintor" "$lumpic"; do
  needed=$(readelf -d "$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -Ev '^lib(asan|ubsan|tsan|m|z)\.' | sort | tr '\n' ' ' | sed 's/ $//')
  [ "$needed" = "$expected" ] || fail "$(basename "$tool") links $needed, not $expected"
done

# The tools export nothing of the kit's, and the module needs nothing of
# theirs: it is given a table of the tool's operations. A name a tool
# exports or the module needs is the kit's when the libraries the file
# links do not define it (a tool's copy of stdout, a library template it
# instantiated, the module's SDL calls) and it has the kit's shape: a C++
# name, or a C one in mixed case (frameChanged). A sanitizer runtime linked
# into the tool exports its interceptors, C names of libraries it does not
# link (crypt, xdr_destroy), and its own.
sanitizer_names='^_*(asan|ubsan|tsan|lsan|sanitizer|interceptor)_'
# The names FILE's libraries define, one a line, sorted.
library_names() {
  ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' | xargs nm -D --defined-only |
    awk '{print $NF}' | sed 's/@.*//' | sort -u
}
# The kit's names among FILE's symbols of the nm selection SELECTION whose
# kind is one of KINDS, demangled.
own_names() {
  nm -D "$2" "$1" | awk -v kinds="$3" 'index(kinds, $(NF - 1)) {print $NF}' | sed 's/@.*//' |
    grep -Ev "$sanitizer_names" | grep -E '^_Z|^[^_].*[A-Z]' | sort -u |
    comm -23 - <(library_names "$1") | c++filt
}
for tool in "$chromo" "$lumbrel" "$tintor" "$lumpic"; do
  exported=$(own_names "$tool" --defined-only ABDGRSTVWiuvw)
  [ -z "$exported" ] || fail "$(basename "$tool") exports the kit's names:
$exported"
done
module=$(dirname "$tintor")/colormap-kit-sdl.so
needed=$(own_names "$module" --undefined-only U)
[ -z "$needed" ] || fail "the window module needs names of the tool's:
$needed"

# chromo in DIR with a display named that does not answer; its standard
# error in DIR/errors. Any further arguments are extra environment.
chromo_run() {
  local dir=$1 binary=$2
  shift 2
  (cd "$dir" && env -u WAYLAND_DISPLAY -u COLORMAP_KIT_SCRIPT DISPLAY=:299 "$@" \
    "$binary" "$samples/sample.lbm" out.pal </dev/null >/dev/null 2>errors) ||
    fail "chromo ended with status $? in $dir: $(cat "$dir/errors")"
  cmp -s "$dir/out.pal" "$samples/sample.pal" || fail "chromo wrote another palette in $dir"
}
expect_errors() {
  [ "$(cat "$1/errors")" = "$2" ] || fail "standard error in $1 was:
$(cat "$1/errors")
expected:
$2"
}

# The build tree: the module beside the tools, loaded and finding no display.
mkdir "$work/built"
chromo_run "$work/built" "$chromo"
expect_errors "$work/built" ""
(cd "$work/built" && env -u WAYLAND_DISPLAY DISPLAY=:299 "$lumbrel" 2 "$samples/sample.lbm" \
  </dev/null >/dev/null 2>errors) || fail "lumbrel ended with status $?: $(cat "$work/built/errors")"
expect_errors "$work/built" ""
[ "$(stat -c %s "$work/built/colormap.lmp")" = 1024 ] || fail "lumbrel wrote no colormap"
(cd "$work/built" && env -u WAYLAND_DISPLAY DISPLAY=:299 "$tintor" </dev/null >/dev/null 2>errors) || true
expect_errors "$work/built" ""

# A copy of chromo with no module anywhere it looks.
mkdir -p "$work/alone/bin"
cp "$chromo" "$work/alone/bin/chromo"
chromo_run "$work/alone" "$work/alone/bin/chromo"
expect_errors "$work/alone" \
  "chromo: no window: cannot load $work/alone/bin/../lib/colormap-kit/colormap-kit-sdl.so: No such file or directory"

# Asked to run headless, it does not look for the module at all.
chromo_run "$work/alone" "$work/alone/bin/chromo" COLORMAP_KIT_HEADLESS=1
expect_errors "$work/alone" ""

# A module that is no module: named with the loader's reason.
echo "not a module" >"$work/alone/bin/colormap-kit-sdl.so"
chromo_run "$work/alone" "$work/alone/bin/chromo"
errors=$(cat "$work/alone/errors")
[[ $errors == "chromo: no window: cannot load $work/alone/bin/colormap-kit-sdl.so: "?* ]] ||
  fail "a broken module was reported as: $errors"
[ "$(wc -l <"$work/alone/errors")" = 1 ] || fail "a broken module took more than one line: $errors"

# lumpic beside no module, with a display named: nothing said, no window.
printf '\x07%.0s' $(seq 512) >"$work/alone/tables.lmp"
(cd "$work/alone" && env -u WAYLAND_DISPLAY -u COLORMAP_KIT_SCRIPT DISPLAY=:299 \
  "$lumpic" "$samples/sample.pal" tables.lmp tables.png </dev/null >/dev/null 2>errors) ||
  fail "lumpic ended with status $?: $(cat "$work/alone/errors")"
expect_errors "$work/alone" ""
[ "$(head -c 8 "$work/alone/tables.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  fail "lumpic wrote no picture"

echo "window module: all checks passed"
