#!/usr/bin/env bash
# The web page's tests in headless Chromium: every tool through kit.run
# against the native build, the editor on the canvas, and the page for people,
# on a desktop and on a phone.
#   tests/web/run.sh NATIVE_BUILD_DIR WEB_DIR
# Exits 77 (skipped) when the page is not built or Chromium, its driver or
# Selenium is missing.
set -euo pipefail
native=$(realpath "${1:?usage: run.sh NATIVE_BUILD_DIR WEB_DIR}")
web=$(realpath "${2:?usage: run.sh NATIVE_BUILD_DIR WEB_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3  # Debian's, with python3-selenium

if [ ! -f "$web/kit.wasm" ]; then
  echo "No page in $web (scripts/build-web.sh builds it): skipped"
  exit 77
fi
for needed in /usr/bin/chromium /usr/bin/chromedriver; do
  [ -x "$needed" ] || { echo "No $needed: skipped"; exit 77; }
done
"$python" -c "import selenium, PIL" 2>/dev/null || { echo "No Selenium or Pillow: skipped"; exit 77; }

export KIT_NATIVE_DIR=$native KIT_WEB_DIR=$web KIT_SAMPLE_DIR=$here/../../samples
export PYTHONDONTWRITEBYTECODE=1  # nothing left in the source tree
cd "$here"
exec "$python" -m unittest -v test_tools test_editor_canvas test_page test_phone
