#!/usr/bin/env bash
# Installs what is missing, builds once under AddressSanitizer +
# UndefinedBehaviorSanitizer, runs every test there and smoke-runs the
# benchmarks. --plain also builds and tests the plain optimised build. --each
# gives every test its own ctest entry and process (<folder>.<Suite>.<Test>,
# slower) instead of a few shards per test executable.
set -euo pipefail
cd "$(dirname "$0")/.."
plain=0
each=OFF
for arg in "$@"; do
  case "$arg" in
    --plain) plain=1 ;;
    --each) each=ON ;;
    *) echo "usage: scripts/test.sh [--plain] [--each]" >&2; exit 2 ;;
  esac
done
bash scripts/deps.sh
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
presets=(asan)
((plain)) && presets=(default asan)
for preset in "${presets[@]}"; do
  echo "== $preset build"
  cmake --preset "$preset" "${launcher[@]}" -DBRIMVALE_TEST_EACH=$each >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== benchmarks (smoke run, figures from the sanitized build are not budgets)"
for bench in build/asan/benchmarks/*_bench; do
  ASAN_OPTIONS=detect_leaks=0 "$bench" --benchmark_min_time=0.01
done
