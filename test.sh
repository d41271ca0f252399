#!/usr/bin/env bash
# ./test.sh              install what is missing, build, run every test
# ./test.sh --sanitize   the same with AddressSanitizer + UBSan (build-asan/)
# ./test.sh --tsan       ThreadSanitizer build (build-tsan/): control library tests and tests labelled tsan
# --build-only builds without testing; --test-only tests what was built (.ci/run
# runs one flavour's tests beside the next flavour's build).
# Further arguments are passed to ctest (for example -L discovery).
set -euo pipefail
cd "$(dirname "$0")"
mode=normal
build=yes
test=yes
while [ $# -gt 0 ]; do
  case $1 in
    --sanitize)   mode=asan ;;
    --tsan)       mode=tsan ;;
    --build-only) test=no ;;
    --test-only)  build=no ;;
    *) break ;;
  esac
  shift
done

[ $build = no ] || scripts/deps.sh
jobs=${PM_JOBS:-$(nproc)}
# Tests running at once: most of a test's time is spent waiting on its peers
# and timers, so CI runs more of them than it has cores (PM_TEST_JOBS).
test_jobs=${PM_TEST_JOBS:-$jobs}
extra=()
case $mode in
  normal) dir=build ;;
  asan)   dir=build-asan; extra=(-DPM_SANITIZE=ON -DPM_BENCH=OFF)
          export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
          export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ;;
  tsan)   dir=build-tsan; extra=(-DPM_TSAN=ON -DPM_BENCH=OFF)
          export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
          set -- -L 'controlapi|tsan' "$@" ;;
esac
[ $build = no ] || scripts/build.sh "$dir" "${extra[@]}"
[ $test = yes ] || exit 0
cd "$dir"
ctest --output-on-failure --no-tests=error -j "$test_jobs" --timeout 600 "$@"
