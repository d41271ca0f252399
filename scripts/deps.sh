#!/usr/bin/env bash
# Installs the Debian packages this project needs to build, test and run.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed only when something has to be installed.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format lld
  # libraries
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev
  libavahi-compat-libdnssd-dev zlib1g-dev libusb-1.0-0-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libyuv-dev libavcodec-dev libswscale-dev libavutil-dev libavfilter-dev
  # real peers and a real display for integration tests
  avahi-daemon avahi-utils dbus dbus-daemon iproute2 util-linux xvfb xauth
  # fonts and artwork generation
  fonts-open-sans python3
  # a decimal-comma locale for the tests that numbers ignore the user's locale
  locales
)

# Generates the decimal-comma test locale when it is missing (needs root; the
# tests that use it skip with a message where it is not available).
ensure_test_locale() {
  if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then return 0; fi
  if [ "$(id -u)" -ne 0 ] || ! command -v localedef >/dev/null 2>&1; then
    echo "deps.sh: locale de_DE.UTF-8 missing and cannot be generated here; its tests will skip." >&2
    return 0
  fi
  localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 ||
    echo "deps.sh: generating locale de_DE.UTF-8 failed; its tests will skip." >&2
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "deps.sh: missing packages (${missing[*]}) and not root; install them and rerun." >&2
    exit 1
  fi
fi
echo "deps.sh: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_test_locale
