#!/usr/bin/env bash
# Shows the program working without hardware: one emulated device of each
# family, announced by real avahi-daemons in a pair of network namespaces
# (scripts/avahi-netns.sh), an emulated mini USB box, and the program on the
# current display.
#
#   scripts/try-emulated-devices.sh [--xvfb] [--wait SECONDS] [--screenshot FILE] [--no-build]
#                                   [--build-dir DIR]
#
#   --xvfb            run the program in a virtual display (Xvfb) instead, wait
#                     (default 20 s), save a screenshot of the display and stop
#   --wait SECONDS    how long to wait before the screenshot (with --xvfb)
#   --screenshot FILE where the screenshot goes (default
#                     try-emulated-devices.png in the build folder)
#   --no-build        use the build as it is (default: build what changed first)
#   --build-dir DIR   the build to use (default build)
#
# The devices: "Studio Vorlant" (tools/vorlant-emulator on port 9800, with
# tools/update-emulator on 9997 for network firmware updates), "Mini Studio"
# (tools/mini-emulator, mini protocol on 9995, update emulator on 9994) and,
# once the video-over-IP plug-in is built, "Quessa Studio" (the mini emulator
# playing that protocol on 9996); "Bench Mini" and "Bench Quessa" are the
# emulated USB boxes, "Vorlant Tovel" and "Vorlant Kelmar" (Local USB) the
# large family's emulated USB units. The
# control library is registered in a private registry file, so the user's own
# stays untouched.
# Needs root (network namespaces). Everything it started is stopped when it
# ends, also on Ctrl-C.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."

use_xvfb=0
wait_s=20
shot=""
build=1
build_dir=build
while [ $# -gt 0 ]; do
    case $1 in
        --xvfb) use_xvfb=1; shift ;;
        --wait) wait_s=$2; shift 2 ;;
        --screenshot) shot=$2; case $shot in /*) ;; *) shot=$here/$shot ;; esac; shift 2 ;;
        --no-build) build=0; shift ;;
        --build-dir) build_dir=$2; case $build_dir in /*) ;; *) build_dir=$here/$build_dir ;; esac; shift 2 ;;
        -h|--help) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "try-emulated-devices: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done
case $wait_s in ''|*[!0-9]*) echo "try-emulated-devices: --wait needs a number of seconds" >&2; exit 2 ;; esac

say() { echo "try-emulated-devices: $*" >&2; }
if [ "$(id -u)" -ne 0 ]; then
    say "the emulated devices live in network namespaces, which need root: run it with sudo -E"
    exit 1
fi
if [ $use_xvfb -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "no display is set: run it on a desktop, or with --xvfb"
    exit 1
fi

if [ $build -eq 1 ]; then
    scripts/deps.sh
    scripts/build.sh "$build_dir"
fi
bin=$(cd "$build_dir" && pwd)
[ -n "$shot" ] || shot=$bin/try-emulated-devices.png
program=$bin/host/VorlantSetup
vorlant_emulator=$bin/tools/vorlant-emulator/vorlant-emulator
mini_emulator=$bin/tools/mini-emulator/mini-emulator
update_emulator=$bin/tools/update-emulator/update-emulator
for f in "$program" "$vorlant_emulator" "$mini_emulator" "$update_emulator" \
         "$bin/tools/vorlant-regsvr/vorlant-regsvr" "$bin/controlapi/libVorlantAPI.so"; do
    [ -e "$f" ] || { say "$f is not built (run it without --no-build)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/try-emulated-devices.XXXXXX")
netns_id=""
pids=()
# Stops what was started here, newest first, then the namespaces.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
    [ -z "$netns_id" ] || scripts/avahi-netns.sh down "$netns_id" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export VORLANT_REGISTRY=$work/registry.reg
"$bin/tools/vorlant-regsvr/vorlant-regsvr" -s "$bin/controlapi/libVorlantAPI.so" ||
    { say "the control library could not be registered"; exit 1; }

with_quessa=0
# The video-over-IP device once its plug-in is built and the emulator plays it.
if [ -d "$bin/host/Tessaly/PlugIns/Quessa" ] && "$mini_emulator" --help 2>/dev/null | grep -q 'quessa'; then
    with_quessa=1
fi
devices=(--device "Studio Vorlant" --txt "name=Vorlant Brisen" --txt "unique id=studio-vorlant"
         --device "Mini Studio" --class VorlantMini --port 9995 --txt "name=Vorlant Mini SDI to HDMI"
         --txt "unique id=00aa00bb00cc")
if [ $with_quessa -eq 1 ]; then
    devices+=(--device "Quessa Studio" --class Quessa --port 9996 --txt "name=Quessa 12G"
              --txt "unique id=00dd00ee00ff")
fi
say "starting avahi-daemons in network namespaces"
scripts/avahi-netns.sh up --owner $$ "${devices[@]}" >"$work/netns.env"
netns_id=$(sed -n 's/^PM_NETNS_ID=//p' "$work/netns.env")
say "namespaces $netns_id"
# Marks every process started from here on (a test looks for them after the end).
export PM_TRY_EMULATED_DEVICES=$netns_id
address() { sed -n "s/^PM_NETNS_DEVICE$1_ADDR=//p" "$work/netns.env"; }

# start LOG COMMAND...: in the background, remembered for the clean-up.
start() {
    local log=$1
    shift
    "$@" </dev/null >"$work/$log" 2>&1 &
    pids+=($!)
}
in_device=(scripts/avahi-netns.sh exec-device "$netns_id")

start vorlant.log "${in_device[@]}" 0 "$vorlant_emulator" --address "$(address 0)" --port 9800
start vorlant-update.log "${in_device[@]}" 0 "$update_emulator" --bind "$(address 0)" --family large \
    --store "$work/vorlant-update"
start mini.log "${in_device[@]}" 1 "$mini_emulator" --address "$(address 1)" --port 9995 --model 2
start mini-update.log "${in_device[@]}" 1 "$update_emulator" --bind "$(address 1)" --family compact \
    --store "$work/mini-update"
if [ $with_quessa -eq 1 ]; then
    start quessa.log "${in_device[@]}" 2 "$mini_emulator" --protocol quessa --address "$(address 2)" --port 9996
fi

run_env=(env VORLANT_REGISTRY="$VORLANT_REGISTRY" VORLANT_MINI_EMULATED_USB="bdb4,0a1b2c3d4e5f,Bench Mini"
         QUESSA_EMULATED_USB="bdd6,0a1b2c3d4e60,Bench Quessa" VORLANT_EMULATED_USB="bd5d;bd8a"
         XDG_CONFIG_HOME="$work/config")
in_host=(scripts/avahi-netns.sh exec-host "$netns_id")

if [ $use_xvfb -eq 0 ]; then
    say "the devices: Studio Vorlant, Mini Studio$([ $with_quessa -eq 1 ] && echo ", Quessa Studio"), Bench Mini, Bench Quessa, Vorlant Tovel and Vorlant Kelmar (USB)"
    say "starting the program; close its window (or press Ctrl-C) to stop everything"
    status=0
    "${in_host[@]}" "${run_env[@]}" DISPLAY="${DISPLAY:-}" WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-}" \
        XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}" \
        "$program" || status=$?
    exit $status
fi

# A free display number, a virtual screen whose frame buffer is a file.
display=""
for ((n = 90; n < 190; n++)); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { say "no free X display number"; exit 1; }
mkdir -p "$work/fb"
start xvfb.log "${in_host[@]}" Xvfb ":$display" -screen 0 1280x1024x24 -fbdir "$work/fb" -nolisten tcp
for ((i = 0; i < 100; i++)); do
    [ -S "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
[ -S "/tmp/.X11-unix/X$display" ] || { say "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
start program.log "${in_host[@]}" "${run_env[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program"
say "the program runs on display :$display; a screenshot in $wait_s s"
sleep "$wait_s"
kill -0 "${pids[-1]}" 2>/dev/null || { say "the program ended early: $(cat "$work/program.log")"; exit 1; }

# The screen file is an XWD image (32 bits per pixel): written out as PNG.
mkdir -p "$(dirname "$shot")"
python3 - "$work/fb/Xvfb_screen0" "$shot" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, order, bpp, line = h[0], h[4], h[5], h[7], h[11], h[12]
ncolours = h[19]
if bpp != 32:
    sys.exit('unexpected %d bits per pixel' % bpp)
masks = h[14:17]
pixels = data[header_size + 12 * ncolours:]
shift = [(m & -m).bit_length() - 1 for m in masks]
rows = []
fmt = '<%dI' % width if order == 0 else '>%dI' % width
for y in range(height):
    words = struct.unpack_from(fmt, pixels, y * line)
    row = bytearray(b'\0')
    for w in words:
        row += bytes(((w & masks[0]) >> shift[0], (w & masks[1]) >> shift[1], (w & masks[2]) >> shift[2]))
    rows.append(bytes(row))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
EOF
say "screenshot saved in $shot"
