#!/usr/bin/env bash
# Shows the program working without hardware: one emulated device of each
# family, announced by real avahi-daemons in a pair of network namespaces
# (scripts/avahi-netns.sh), emulated USB units and boxes, and the program on
# the current display.
#
#   scripts/try-emulated-devices.sh [--xvfb] [--wait SECONDS] [--screenshot FILE] [--no-build]
#                                   [--build-dir DIR] [--until-exit] [--with-plugin FILE]
#
#   --xvfb            run the program in a virtual display (Xvfb) instead, wait
#                     (default 20 s), save a screenshot of the display and stop
#   --wait SECONDS    how long to wait before the screenshot (with --xvfb)
#   --screenshot FILE where the screenshot goes (default
#                     try-emulated-devices.png in the build folder)
#   --no-build        use the build as it is (default: build what changed first)
#   --build-dir DIR   the build to use (default build)
#   --until-exit      with --xvfb: no screenshot; wait until the program ends by
#                     itself (at most --wait seconds) and end with its status
#   --with-plugin FILE
#                     add this plug-in to the run, in a folder of its own (the
#                     tests add their probe, which walks the window and then
#                     ends the program)
#
# The devices, and the update each one shows:
#   Edit Bay 2        network, Vorlant Brisen (tools/vorlant-emulator on 9800,
#                     tools/update-emulator on 9997): its card offers the
#                     optional update at once; Update Now sends it the one
#                     item it lacks over the network, to "Software update is
#                     complete."
#   Vorlant Tovel (Local USB), Vorlant Kelmar (Local USB)
#                     the large family's USB units (FX2 and Xmega), on older
#                     firmware: showing one offers the required update, which
#                     programs the unit over USB to its end
#   Edit Bay HDMI     network, Vorlant Mini SDI to HDMI (tools/mini-emulator on
#                     9995, update emulator on 9994): its About tab offers
#                     "Update Now", which updates it over the network
#   Bench Mini        USB box, Vorlant Mini SDI to HDMI 4K: showing it offers
#                     the update over USB; after Done its card opens
#   Truck Feed        network, Quessa 12G, once the video-over-IP plug-in is
#                     built (the mini emulator playing that protocol on 9996,
#                     update emulator on 9994): "Update Now" on its About tab
#   Bench Quessa      USB box: the update over USB, then the box restarts,
#                     then its card opens
# The firmware packages are development packages, made here with tools/fwpack
# and the development keys, in a copy of the program and its plug-in folders
# that lives in this run's own temporary folder: the build's Resources/
# folders (which ./run.sh uses) stay untouched. The emulated devices keep
# reporting their old firmware: after an update, a network device's card
# still offers it (its announcement and update emulator keep the old
# versions), and each showing of a USB unit or box offers it again.
# The network devices are announced under the names the emulated devices
# hold, by the avahi-daemon of their namespace (which also answers the
# add-by-address question there).
# The control library is registered in a private registry file, so the
# user's own stays untouched.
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
until_exit=0
plugins=()
while [ $# -gt 0 ]; do
    case $1 in
        --xvfb) use_xvfb=1; shift ;;
        --wait) wait_s=$2; shift 2 ;;
        --screenshot) shot=$2; case $shot in /*) ;; *) shot=$here/$shot ;; esac; shift 2 ;;
        --no-build) build=0; shift ;;
        --build-dir) build_dir=$2; case $build_dir in /*) ;; *) build_dir=$here/$build_dir ;; esac; shift 2 ;;
        --until-exit) until_exit=1; shift ;;
        --with-plugin) case $2 in /*) plugins+=("$2") ;; *) plugins+=("$here/$2") ;; esac; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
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
vorlant_emulator=$bin/tools/vorlant-emulator/vorlant-emulator
mini_emulator=$bin/tools/mini-emulator/mini-emulator
update_emulator=$bin/tools/update-emulator/update-emulator
fwpack=$bin/tools/fwpack/fwpack
for f in "$bin/host/VorlantSetup" "$vorlant_emulator" "$mini_emulator" "$update_emulator" "$fwpack" \
         "$bin/tools/vorlant-regsvr/vorlant-regsvr" "$bin/controlapi/libVorlantAPI.so"; do
    [ -e "$f" ] || { say "$f is not built (run it without --no-build)"; exit 1; }
done
for f in ${plugins[@]+"${plugins[@]}"}; do
    [ -f "$f" ] || { say "no plug-in $f"; exit 1; }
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

# The run's own copy of the program and its plug-in folders, where the
# development packages go.
app=$work/app
mkdir -p "$app"
cp -a "$bin/host/VorlantSetup" "$bin/host/Tessaly" "$app/"
program=$app/VorlantSetup
for f in ${plugins[@]+"${plugins[@]}"}; do
    name=$(basename "$f")
    name=${name%.so}
    mkdir -p "$app/Tessaly/PlugIns/$name/Resources"
    cp "$f" "$app/Tessaly/PlugIns/$name/"
done

# Development packages: the package digest and the update signature of the
# development keys, which the emulators and the program share in this run.
unset VORLANT_PACKAGE_DIGEST_KEY VORLANT_UPDATE_SIGNATURE_KEY VORLANT_FIRMWARE_KEYS
vendor=$(sed -n 's/^PM_USB_VENDOR_ID:[A-Z]*=//p' "$bin/CMakeCache.txt")
[ -n "$vendor" ] || { say "no PM_USB_VENDOR_ID in $bin/CMakeCache.txt"; exit 1; }
mkdir -p "$work/items"
# item NAME SIZE: a file of SIZE bytes of a pattern of its own.
item() {
    python3 -c 'import sys; n, seed = int(sys.argv[2]), sum(map(ord, sys.argv[1]))
open(sys.argv[1], "wb").write(bytes((i * 31 + seed + (i >> 8)) & 255 for i in range(n)))' "$work/items/$1" "$2"
}
item flash 60000; item nor 9000; item xmega 20000; item box-a 3000; item box-checksum 20; item box-b 40000
# package FAMILY PID ITEM...: data-PID.bin into the family's Resources/, each
# item "FILE:fields" as fwpack takes it (the key is the maker's vendor id and
# the product id).
package() {
    local family=$1 pid=$2
    shift 2
    local resources=$app/Tessaly/PlugIns/$family/Resources key=$((vendor << 16 | 0x$pid)) spec
    local -a items=()
    [ -d "$app/Tessaly/PlugIns/$family" ] || return 0
    mkdir -p "$resources"
    for spec in "$@"; do items+=("$work/items/${spec%%:*}:key=$key,${spec#*:}"); done
    "$fwpack" -o "$resources/data-$pid.bin" "${items[@]}" || { say "fwpack failed for data-$pid.bin"; exit 1; }
}
# The large family: two items of an FX2 model (FX2 flash, NOR flash), the
# one item of an Xmega model.
for pid in bd5d bd6c; do
    package Vorlant "$pid" flash:chip=0,id=1,address=0x10000,value20=0x105,zlib nor:chip=5,id=2,address=0,value20=0x2A
done
package Vorlant bd8a xmega:chip=1,id=1,address=0x8000,value20=2
# The compact families: two items and the checksum item.
for pid in bdae bdb4; do
    package VorlantMini "$pid" box-a:chip=0,id=0x10,address=0x1000,value20=3 box-checksum:id=0xEE,kind=2 \
        box-b:chip=0,id=0x20,address=0x40000,value20=7,zlib
done
package Quessa bdd6 box-a:chip=0,id=0x10,address=0x1000,value20=3 box-checksum:id=0xEE,kind=2 \
    box-b:chip=0,id=0x20,address=0x40000,value20=7,zlib
# What the network devices announce and report they run: the first item one
# version older than the package's, so an update sends that item only.
vorlant_versions="01:00:00010000:00000104-02:05:00000000:0000002A"
box_versions="10:00:00001000:00000002-20:00:00040000:00000007"

export VORLANT_REGISTRY=$work/registry.reg
"$bin/tools/vorlant-regsvr/vorlant-regsvr" -s "$bin/controlapi/libVorlantAPI.so" ||
    { say "the control library could not be registered"; exit 1; }

with_quessa=0
# The video-over-IP device once its plug-in is built and the emulator plays it.
# (The help is read whole: a grep that stops at the first match could end
# the emulator by SIGPIPE, which pipefail takes for "not found".)
mini_help=$("$mini_emulator" --help 2>/dev/null || true)
if [ -d "$bin/host/Tessaly/PlugIns/Quessa" ] && [[ $mini_help == *quessa* ]]; then
    with_quessa=1
fi
devices=(--device "Edit Bay 2" --txt "name=Vorlant Brisen" --txt "unique id=edit-bay-2"
         --txt "internal version=$vorlant_versions" --txt "release version=6.0"
         --device "Edit Bay HDMI" --class VorlantMini --port 9995 --txt "name=Vorlant Mini SDI to HDMI"
         --txt "unique id=7c2e90a1b302" --txt "internal version=$box_versions" --txt "release version=6.0")
if [ $with_quessa -eq 1 ]; then
    devices+=(--device "Truck Feed" --class Quessa --port 9996 --txt "name=Quessa 12G"
              --txt "unique id=5e11a07c3b92" --txt "internal version=$box_versions" --txt "release version=6.0")
fi
say "starting avahi-daemons in network namespaces"
scripts/avahi-netns.sh up --owner $$ "${devices[@]}" >"$work/netns.env"
netns_id=$(sed -n 's/^PM_NETNS_ID=//p' "$work/netns.env")
say "namespaces $netns_id"
# Marks every process started from here on (a test looks for them after the end).
export PM_TRY_EMULATED_DEVICES=$netns_id
address() { sed -n "s/^PM_NETNS_DEVICE$1_ADDR=//p" "$work/netns.env"; }

# start LOG COMMAND...: in the background, remembered for the clean-up (and by
# its log, for ready).
declare -A started=()
start() {
    local log=$1
    shift
    "$@" </dev/null >"$work/$log" 2>&1 &
    pids+=($!)
    started[$log]=$!
}
# ready LOG LINE [SECONDS]: waits (at most SECONDS, 60 by default, by the
# clock) until the process writing LOG says LINE at the start of a line, its
# ready line: an emulator's every socket is bound, Xvfb accepts clients. The
# program starts only then, so that it never finds a device that does not
# listen yet. A process that ends first never gets ready: the wait stops then,
# with its status and what it said.
ready() {
    local log=$1 line=$2 pid=${started[$1]} status=0
    local deadline=$((SECONDS + ${3:-60}))
    while ((SECONDS < deadline)); do
        grep -q "^$line" "$work/$log" 2>/dev/null && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            grep -q "^$line" "$work/$log" 2>/dev/null && return 0
            wait "$pid" || status=$?
            say "${log%.log} ended with status $status before it was ready ($log): $(cat "$work/$log")"
            exit 1
        fi
        sleep 0.1
    done
    say "${log%.log} did not get ready within ${3:-60} s ($log): $(cat "$work/$log")"
    exit 1
}
in_device=(scripts/avahi-netns.sh exec-device "$netns_id")

start vorlant.log "${in_device[@]}" 0 "$vorlant_emulator" --address "$(address 0)" --port 9800 --no-dns-sd
start vorlant-update.log "${in_device[@]}" 0 "$update_emulator" --bind "$(address 0)" --family large \
    --product-id 0000BD6C --internal-versions "$vorlant_versions" --release-version 6.0 --store "$work/vorlant-update"
start mini.log "${in_device[@]}" 1 "$mini_emulator" --address "$(address 1)" --port 9995 --model 2 --no-dns-sd
start mini-update.log "${in_device[@]}" 1 "$update_emulator" --bind "$(address 1)" --family compact \
    --product-id 0000BDAE --internal-versions "$box_versions" --release-version 6.0 --store "$work/mini-update"
if [ $with_quessa -eq 1 ]; then
    start quessa.log "${in_device[@]}" 2 "$mini_emulator" --protocol quessa --address "$(address 2)" --port 9996 \
        --model 2 --no-dns-sd
    start quessa-update.log "${in_device[@]}" 2 "$update_emulator" --bind "$(address 2)" --family compact \
        --product-id 0000BDD6 --internal-versions "$box_versions" --release-version 6.0 --store "$work/quessa-update"
fi

ready vorlant.log "listening on "
ready vorlant-update.log "update-emulator listening on port "
ready mini.log "listening on "
ready mini-update.log "update-emulator listening on port "
if [ $with_quessa -eq 1 ]; then
    ready quessa.log "listening on "
    ready quessa-update.log "update-emulator listening on port "
fi

run_env=(env VORLANT_REGISTRY="$VORLANT_REGISTRY" VORLANT_MINI_EMULATED_USB="bdb4,0a1b2c3d4e5f,Bench Mini"
         QUESSA_EMULATED_USB="bdd6,0a1b2c3d4e60,Bench Quessa" VORLANT_EMULATED_USB="bd5d,older;bd8a,older"
         XDG_CONFIG_HOME="$work/config")
in_host=(scripts/avahi-netns.sh exec-host "$netns_id")

if [ $use_xvfb -eq 0 ]; then
    say "the devices: Edit Bay 2, Edit Bay HDMI$([ $with_quessa -eq 1 ] && echo ", Truck Feed"), Bench Mini, Bench Quessa, Vorlant Tovel and Vorlant Kelmar (USB); see --help for their updates"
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
# Xvfb writes the display's number on its standard output (-displayfd) once it
# accepts clients; its socket file exists a moment before that.
start xvfb.log "${in_host[@]}" Xvfb ":$display" -screen 0 1280x1024x24 -fbdir "$work/fb" -nolisten tcp -displayfd 1
ready xvfb.log "$display\$" 30
start program.log "${in_host[@]}" "${run_env[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program"
program_pid=${pids[-1]}
if [ $until_exit -eq 1 ]; then
    say "the program runs on display :$display until it ends (at most $wait_s s)"
    for ((i = 0; i < wait_s * 10; i++)); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        say "the program did not end within $wait_s s: $(cat "$work/program.log")"
        exit 1
    fi
    status=0
    wait "$program_pid" || status=$?
    [ $status -eq 0 ] || say "the program ended with status $status: $(cat "$work/program.log")"
    exit $status
fi
say "the program runs on display :$display; a screenshot in $wait_s s"
sleep "$wait_s"
kill -0 "$program_pid" 2>/dev/null || { say "the program ended early: $(cat "$work/program.log")"; exit 1; }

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
