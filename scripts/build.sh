#!/usr/bin/env bash
# build.sh <build-dir> [extra cmake args...]: configure (once) and build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
jobs=${PM_JOBS:-$(nproc)}
# Let ccache share results between checkouts in different folders (CI builds a
# fresh clone each time).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# The test programs use a precompiled header (cmake/ProjectTesting.cmake):
# ccache caches such compiles only when told that it cannot see macros and
# time macros through the header, and that the header is made in the build.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Three build flavours (normal, sanitizer, fuzz) share the cache.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# PM_DEBUG_INFO=lines asks for line tables only (see CMakeLists.txt); passed on every run so
# that a tree follows the current setting.
debug_info=-DPM_DEBUG_INFO=${PM_DEBUG_INFO:-}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${PM_BUILD_TYPE:-RelWithDebInfo}" "$debug_info" "$@"
else
  cmake "$dir" "$debug_info" "$@" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
