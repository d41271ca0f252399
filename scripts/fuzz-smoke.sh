#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (build-fuzz/) and runs each for a
# few seconds on its seed corpus. A crash fails the run.
# --build-only only builds them; --run-only only runs what was built.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-5}
build=yes
run=yes
case ${1:-} in
  --build-only) run=no ;;
  --run-only)   build=no ;;
  "") ;;
  *) echo "usage: $0 [--build-only|--run-only]" >&2; exit 2 ;;
esac
if [ $build = yes ]; then
  scripts/deps.sh
  CC=clang CXX=clang++ scripts/build.sh build-fuzz -DPM_FUZZ=ON -DPM_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi
[ $run = yes ] || exit 0
shopt -s nullglob
count=0
for f in build-fuzz/fuzzers/*.txt; do
  read -r exe corpus < "$f"
  work=$(mktemp -d)
  cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz-smoke: $(basename "$exe") for ${seconds}s"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
  count=$((count + 1))
done
echo "fuzz-smoke: $count harnesses ran"
if [ $count -eq 0 ]; then
  echo "fuzz-smoke: no harness found in build-fuzz/fuzzers" >&2
  exit 1
fi
