#!/usr/bin/env bash
# The folders stand on floors: the files of a folder include only its own
# headers and those of the floors below it, so no two folders include each
# other. base/ is the ground; files/ and match/ stand on it, formats/ on
# base/ and files/, platform/ on those, lib/ on all of them, the tools on
# lib/ and below, and the page's program (web/) on the tools; the tests,
# benchmarks and samples may include anything. emscripten's headers belong
# to the web backend (platform/web/) and the page's program alone. Every
# include that breaks this is named, and fails the check.
set -euo pipefail
cd "${1:?usage: floors_test.sh SOURCE_DIR}"

ground="base files match formats platform lib"
tools="lumbrel tintor chromo lumpic mixel rampel packel"
declare -A below=(
  [base]=""
  [files]="base"
  [match]="base"
  [formats]="base files"
  [platform]="base files formats"
  [lib]="base files match formats platform"
  [web]="$ground $tools"
)
for tool in $tools; do below[$tool]=$ground; done
anything="tests bench samples"

# The tree's C++ files, added or not, build trees left out.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -co --exclude-standard -- "$@"
  else
    find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's#^\./##' |
      while read -r path; do for pattern in "$@"; do [[ $path == $pattern ]] && echo "$path"; done; done
  fi
}

failed=0
# A folder of C++ that stands on no floor is a mistake too, not a free pass.
for folder in $(sources '*.h' '*.cpp' | cut -d/ -f1 | sort -u); do
  if [[ ! -v below[$folder] && " $anything " != *" $folder "* ]]; then
    echo "$folder/ holds C++ but stands on no floor" >&2
    failed=1
  fi
done
for folder in "${!below[@]}"; do
  allowed=" $folder ${below[$folder]} "
  while IFS=: read -r file line text; do
    [[ $text =~ \"([^/\"]+)/ ]] || continue
    if [[ $allowed != *" ${BASH_REMATCH[1]} "* ]]; then
      echo "$file:$line: $folder/ includes ${BASH_REMATCH[1]}/: $text" >&2
      failed=1
    fi
  done < <(sources "$folder/*.h" "$folder/*.cpp" | xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null)
done
while IFS=: read -r file line text; do
  if [[ $file != platform/web/* && $file != web/* ]]; then
    echo "$file:$line: emscripten outside the web backend: $text" >&2
    failed=1
  fi
done < <(sources '*.h' '*.cpp' | xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<emscripten' /dev/null)
[ "$failed" -eq 0 ] && echo "The folders form a tree"
exit "$failed"
