#!/usr/bin/env bash
# The page's JavaScript without a browser: node --test on the test files
# given (tests/web/*.test.mjs).
#   tests/web/node_test.sh TEST_FILE...
# Exits 77 (skipped) where there is no Node.js, or one too old for --test.
set -euo pipefail
node=$(command -v node || command -v nodejs || true)
[ -n "$node" ] || { echo "No node (Debian's nodejs): skipped"; exit 77; }
major=$("$node" -p 'process.versions.node.split(".")[0]')
[ "$major" -ge 18 ] || { echo "node $("$node" --version) has no --test (18 or later has): skipped"; exit 77; }
exec "$node" --test "$@"
