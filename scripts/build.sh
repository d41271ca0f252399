#!/usr/bin/env bash
# build.sh <build-dir> [extra cmake args...]: configure (once) and build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
jobs=${PM_JOBS:-$(nproc)}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${PM_BUILD_TYPE:-RelWithDebInfo}" "$@"
else
  cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
