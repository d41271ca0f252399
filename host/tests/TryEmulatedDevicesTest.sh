#!/usr/bin/env bash
# scripts/try-emulated-devices.sh --xvfb against this build: it ends by
# itself with a screenshot of the display, the program's window on it, and
# leaves none of its namespaces behind. With an emulator (or Xvfb) that ends
# before it is ready, it stops there and says why. Then, with the gallery
# probe added to the run, a user's walk through one update of each family
# over the network and one over USB (TryEmulatedDevicesUpdates.walk): each
# runs to its end against the packages the script stages. Skips (77) unless
# root.
#   TryEmulatedDevicesTest.sh <source dir> <build dir> <gallery probe> [<pictures dir>]
set -euo pipefail
source=$1
build=$2
probe=$3
pictures=${4:-}
[ "$(id -u)" -eq 0 ] || { echo "network namespaces need root; skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/log" >&2; exit 1; }

# The run named in the log has left none of its namespaces or processes.
nothing_left() {
    local id left
    id=$(sed -n 's/^try-emulated-devices: namespaces //p' "$work/log")
    [ -n "$id" ] || fail "no namespaces named"
    if ip netns list | grep -q "^$id"; then fail "namespaces $id are left behind"; fi
    # Every process the script started carries its mark in the environment.
    left=$(grep -lsz "^PM_TRY_EMULATED_DEVICES=$id\$" /proc/[0-9]*/environ || true)
    [ -z "$left" ] || fail "still running: $(for f in $left; do tr '\0' ' ' <"${f%environ}cmdline"; echo; done)"
}

# The build as it is but for the large family's emulator, which says why and
# ends with status 1 at once, as one that cannot listen on its port does. The
# program's folders are copied (the script puts packages into its copy of
# them); the rest is linked.
broken=$work/broken-build
mkdir -p "$broken/host" "$broken/tools/vorlant-emulator"
cp -a "$build/host/VorlantSetup" "$build/host/Tessaly" "$broken/host/"
for tool in mini-emulator update-emulator fwpack vorlant-regsvr; do ln -s "$build/tools/$tool" "$broken/tools/$tool"; done
ln -s "$build/controlapi" "$build/CMakeCache.txt" "$broken/"
cat >"$broken/tools/vorlant-emulator/vorlant-emulator" <<'EMULATOR'
#!/bin/sh
echo "cannot listen on $2:$4: Address already in use" >&2
exit 1
EMULATOR
chmod +x "$broken/tools/vorlant-emulator/vorlant-emulator"
status=0
"$source/scripts/try-emulated-devices.sh" --xvfb --no-build --build-dir "$broken" --wait 8 \
    --screenshot "$work/broken.png" >"$work/log" 2>&1 || status=$?
[ $status -eq 1 ] || fail "with an emulator that cannot start the script ended with status $status, not 1"
grep -q "ended with status 1 before it was ready (vorlant.log): cannot listen on .*:9800: Address already in use" \
    "$work/log" || fail "the script does not say that the emulator ended, and why"
[ ! -e "$work/broken.png" ] || fail "a screenshot was taken although an emulator did not start"
nothing_left
rm -rf "$broken"

# The build as it is, but an Xvfb that ends at once, as one that finds its
# display taken does: the script stops there too, and says why.
mkdir -p "$work/bin"
cat >"$work/bin/Xvfb" <<'XVFB'
#!/bin/sh
echo "Fatal server error: Server is already active for display" >&2
exit 1
XVFB
chmod +x "$work/bin/Xvfb"
status=0
PATH="$work/bin:$PATH" "$source/scripts/try-emulated-devices.sh" --xvfb --no-build --build-dir "$build" --wait 8 \
    --screenshot "$work/broken.png" >"$work/log" 2>&1 || status=$?
[ $status -eq 1 ] || fail "with an Xvfb that cannot start the script ended with status $status, not 1"
grep -q "xvfb ended with status 1 before it was ready (xvfb.log): Fatal server error" "$work/log" ||
    fail "the script does not say that Xvfb ended, and why"
[ ! -e "$work/broken.png" ] || fail "a screenshot was taken although Xvfb did not start"
nothing_left

shot=$work/shot.png
"$source/scripts/try-emulated-devices.sh" --xvfb --no-build --build-dir "$build" --wait 8 \
    --screenshot "$shot" >"$work/log" 2>&1 || fail "the script failed"
nothing_left
# A PNG of the whole 1280 x 1024 screen, with the program's window on it.
python3 - "$shot" <<'PY' || fail "the screenshot does not show the program"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
width, height = struct.unpack('>II', data[16:24])
assert (width, height) == (1280, 1024), (width, height)
idat, at = b'', 8
while at < len(data):
    size, kind = struct.unpack('>I4s', data[at:at + 8])
    if kind == b'IDAT':
        idat += data[at + 8:at + 8 + size]
    at += 12 + size
raw = zlib.decompress(idat)
stride = 1 + 3 * width
# The window's dark gallery at the top left, the empty black screen at the bottom right.
def pixel(x, y):
    return raw[y * stride + 1 + 3 * x:y * stride + 4 + 3 * x]
gallery = pixel(200, 500)
assert 20 <= gallery[0] <= 60 and gallery[0] == gallery[1] == gallery[2], gallery
assert pixel(1200, 1000) == b'\0\0\0', pixel(1200, 1000)
colours = {pixel(x, y) for x in range(0, 760, 4) for y in range(0, 660, 4)}
assert len(colours) >= 50, 'only %d colours in the window' % len(colours)
PY

# The updates, walked by the probe; the build's own Resources/ stay as they were.
before=$(ls -R "$build/host/Tessaly/PlugIns")
report=$work/report.txt
shots=${pictures:-$work/shots}
rm -rf "$shots"
mkdir -p "$shots"
PM_E2E_WALK="$source/host/tests/TryEmulatedDevicesUpdates.walk" PM_E2E_REPORT=$report PM_E2E_SCREENSHOTS=$shots \
    "$source/scripts/try-emulated-devices.sh" --xvfb --until-exit --wait 500 --no-build --build-dir "$build" \
    --with-plugin "$probe" >"$work/log" 2>&1 || fail "the walk through the updates failed: $(cat "$report" 2>/dev/null)"
grep -qx 'result=ok' "$report" || fail "the walk did not end well: $(cat "$report")"
[ "$(ls -R "$build/host/Tessaly/PlugIns")" = "$before" ] || fail "the build's plug-in folders changed"
echo ok
