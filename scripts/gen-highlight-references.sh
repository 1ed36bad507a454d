#!/usr/bin/env bash
# Regenerates kiv_highlight/tests/reference/*.ref from kiv_highlight/tests/input/ with the
# current grammars. Review the diff before committing it.
# usage: scripts/gen-highlight-references.sh [build dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
cmake --build "$build" --target kiv_highlight_tests
cd "$top/kiv_highlight/tests"
TOVIK_SOURCE_DIR="$top" TOVIK_REGENERATE_REFERENCES=1 \
  "$build/kiv_highlight/tests/kiv_highlight_tests" --gtest_filter='References.*'
git -C "$top" --no-pager diff --stat -- kiv_highlight/tests/reference || true
