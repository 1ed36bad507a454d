#!/usr/bin/env bash
# Regenerates kiv_highlight/tests/data/fast_matcher_expected.json: the pattern list of every
# built-in grammar, dumped by the test binary, matched by node's RegExp on generated inputs.
# usage: scripts/gen-fast-matcher-expectations.sh [build dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
cmake --build "$build" --target kiv_highlight_tests
patterns=$(mktemp)
trap 'rm -f "$patterns"' EXIT
TOVIK_DUMP_PATTERNS="$patterns" "$build/kiv_highlight/tests/kiv_highlight_tests" \
  --gtest_filter='FastMatcher.*' >/dev/null
node "$top/kiv_highlight/tests/fast_matcher_expectations.js" "$patterns" \
  "$top/kiv_highlight/tests/data/fast_matcher_expected.json"
