#!/usr/bin/env bash
# Real DNS-SD peers in network namespaces, for tests and for trying things by hand.
#
#   avahi-netns.sh up [--owner PID] [--ipv6] [DEVICE ...]
#       Creates a host namespace and one namespace per device, joined by a
#       bridge in the host namespace (198.18.0.0/24: host .1, devices .2, .3 ...).
#       With --ipv6 the daemons also speak mDNS over IPv6 (link-local), so the
#       host's daemon sees each service once per protocol, as on most LANs.
#       In the host namespace run a private system bus (dbus-daemon --system)
#       and an avahi-daemon that serves it; in each device namespace an
#       avahi-daemon without D-Bus publishes one "_pellomaris._tcp" service.
#       Prints KEY=VALUE lines (see "env"). With --owner, everything is torn
#       down by itself as soon as process PID has ended.
#       The lines name the namespaces, the private bus address, each device's
#       address, host name and port, and the pids of the avahi-daemons (so a
#       test can stop one: a device going away, or the daemon failing).
#   avahi-netns.sh down ID           stops the daemons, removes the namespaces
#   avahi-netns.sh env ID            prints the KEY=VALUE lines again
#   avahi-netns.sh start-host-avahi ID
#                                    starts the host namespace's avahi-daemon
#                                    again after a test stopped it (the daemon
#                                    coming back); prints its new
#                                    PM_NETNS_HOST_AVAHI_PID line
#   avahi-netns.sh exec-host ID CMD ...
#                                    runs CMD in the host namespace with
#                                    DBUS_SYSTEM_BUS_ADDRESS set to the private bus
#   avahi-netns.sh exec-device ID N CMD ...   runs CMD in device N's namespace
#   avahi-netns.sh run [DEVICE ...] -- CMD ...
#                                    up, exec-host CMD, down; exits with CMD's status
#
# DEVICE: --device INSTANCE [--class WORD] [--port N] [--txt KEY=VALUE] ... [--unlisted]
#   Starts a new device publishing the service instance INSTANCE. Its TXT record
#   holds "class" (default Vorlant), "name" (default Vorlant Tovel), "internal
#   version" (default 1.0.0), "release version" (default 1.0) and "unique id"
#   (default derived from the run); --txt sets or adds any key. Port defaults to 9800.
#   Without any --device one default device "Pellomaris Test Device" is made.
#   --unlisted puts the device on a link of its own to the host namespace
#   (198.18.N.2, host end 198.18.N.1, N = device number + 1) that the host's
#   daemon does not watch: browsing never finds it, but the add-by-address
#   question to its address is answered.
#
# Names carry the caller's pid, so simultaneous runs never collide. Exit status
# 77 means "skipped": namespaces cannot be made here (not root, no ip/unshare).
# Every wait is bounded.
set -euo pipefail

SKIP=77
SERVICE_TYPE=_pellomaris._tcp
STATE_ROOT=${TMPDIR:-/tmp}
WAIT_STEPS=200 # 200 x 0.1 s
USE_IPV6=no

die() { echo "avahi-netns: $*" >&2; exit 1; }
skip() { echo "avahi-netns: skipped: $*" >&2; exit $SKIP; }

state_dir() { echo "$STATE_ROOT/pm-avahi-netns.$1"; }

load_state() {
    local dir
    dir=$(state_dir "$1")
    [ -f "$dir/env" ] || die "no running set-up with id '$1'"
    # shellcheck disable=SC1091
    . "$dir/env.sh"
}

xml_escape() {
    local s=$1
    s=${s//&/&amp;}
    s=${s//</&lt;}
    s=${s//>/&gt;}
    printf '%s' "$s"
}

# Waits until "$@" succeeds, at most WAIT_STEPS tenths of a second.
wait_for() {
    local i
    for ((i = 0; i < WAIT_STEPS; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

avahi_conf() { # file hostname interface dbus(yes|no)
    cat >"$1" <<EOF
[server]
host-name=$2
use-ipv4=yes
use-ipv6=$USE_IPV6
allow-interfaces=$3
enable-dbus=$4
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
publish-addresses=yes
[reflector]
enable-reflector=no
[rlimits]
EOF
}

# Starts a daemon in namespace $1 inside its own mount namespace, with a
# private tmpfs on /run (so its pid files and sockets never meet the
# machine's /run/avahi-daemon or /run/dbus) and the given services directory
# bound on /etc/avahi/services. Remembers its pid in $dir/pids.
start_daemon() { # netns services-dir log env-assignment command...
    local ns=$1 services=$2 log=$3 envset=$4
    shift 4
    ip netns exec "$ns" unshare -m --propagation private \
        sh -c 'mount -t tmpfs -o mode=0755 pm-run /run &&
               mkdir -p /run/avahi-daemon /run/dbus &&
               mount --bind "$0" /etc/avahi/services &&
               exec env "$@"' "$services" "$envset" "$@" \
        </dev/null >"$log" 2>&1 &
    echo $! >>"$dir/pids"
    LAST_PID=$!
}

# Starts the host namespace's avahi-daemon on the private bus and waits until
# it runs; its pid in LAST_PID.
start_host_avahi() { # netns bus-address
    start_daemon "$1" "$dir/host/services" "$dir/host/avahi.log" "DBUS_SYSTEM_BUS_ADDRESS=$2" \
        avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title \
        -f "$dir/host/avahi-daemon.conf"
    wait_for grep -q "Server startup complete" "$dir/host/avahi.log" ||
        die "the host's avahi-daemon did not start ($(cat "$dir/host/avahi.log"))"
}

cmd_start_host_avahi() {
    load_state "$1"
    dir=$(state_dir "$1")
    local old=$PM_NETNS_HOST_AVAHI_PID
    # The stopped daemon may still be on its way out.
    wait_for sh -c "! kill -0 $old" || die "the host's avahi-daemon still runs (pid $old)"
    start_host_avahi "$PM_NETNS_HOST" "$PM_NETNS_DBUS"
    sed -i "s/^PM_NETNS_HOST_AVAHI_PID=.*/PM_NETNS_HOST_AVAHI_PID=$LAST_PID/" "$dir/env" "$dir/env.sh"
    echo "PM_NETNS_HOST_AVAHI_PID=$LAST_PID"
}

cmd_down() {
    local id=$1 dir
    dir=$(state_dir "$id")
    [ -d "$dir" ] || return 0
    if [ -f "$dir/watcher" ]; then
        local w
        w=$(cat "$dir/watcher")
        [ "$w" != "$BASHPID" ] && kill "$w" 2>/dev/null || true
    fi
    if [ -f "$dir/pids" ]; then
        local pid
        while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$dir/pids"
        local i
        for pid in $(cat "$dir/pids"); do
            for ((i = 0; i < 30; i++)); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -9 "$pid" 2>/dev/null || true
        done
    fi
    local ns
    for ns in $(cat "$dir/namespaces" 2>/dev/null); do
        # Anything still running inside our own namespaces was started by this set-up.
        local p
        for p in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$p" 2>/dev/null || true; done
        ip netns del "$ns" 2>/dev/null || true
    done
    rm -rf "$dir"
}

cmd_up() {
    local owner=""
    local -a names=() classes=() ports=() txts=() unlisted=()
    local n=-1
    while [ $# -gt 0 ]; do
        case $1 in
            --owner) owner=$2; shift 2 ;;
            --ipv6) USE_IPV6=yes; shift ;;
            --device) n=$((n + 1)); names[n]=$2; classes[n]=Vorlant; ports[n]=9800; txts[n]=""; unlisted[n]=0; shift 2 ;;
            --unlisted) [ $n -ge 0 ] || die "--unlisted before --device"; unlisted[n]=1; shift ;;
            --class) [ $n -ge 0 ] || die "--class before --device"; classes[n]=$2; shift 2 ;;
            --port) [ $n -ge 0 ] || die "--port before --device"; ports[n]=$2; shift 2 ;;
            --txt)
                [ $n -ge 0 ] || die "--txt before --device"
                case $2 in *=*) ;; *) die "--txt needs KEY=VALUE" ;; esac
                txts[n]+="$2"$'\n'; shift 2 ;;
            *) die "unknown argument '$1'" ;;
        esac
    done
    if [ $n -lt 0 ]; then
        n=0; names[0]="Pellomaris Test Device"; classes[0]=Vorlant; ports[0]=9800; txts[0]=""; unlisted[0]=0
    fi
    [ $n -lt 200 ] || die "too many devices"

    [ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
    local tool
    for tool in ip unshare avahi-daemon dbus-daemon mount; do
        command -v "$tool" >/dev/null 2>&1 || skip "'$tool' is not installed"
    done

    # A unique id from our pid; a suffix if an earlier run with a reused pid is still up.
    local id="" k
    for ((k = 0; k < 20; k++)); do
        if mkdir "$(state_dir "pm$$x$k")" 2>/dev/null; then id="pm$$x$k"; break; fi
    done
    [ -n "$id" ] || die "cannot create a state directory under $STATE_ROOT"
    dir=$(state_dir "$id")
    chmod 0755 "$dir"
    # Whatever goes wrong from here on, nothing is left behind.
    UP_ID=$id
    UP_READY=0
    trap '[ "$UP_READY" = 1 ] || cmd_down "$UP_ID"' EXIT

    local hostns="${id}h"
    if ! ip netns add "$hostns" 2>"$dir/ip.err"; then
        rm -rf "$dir"
        skip "cannot create a network namespace: $(cat "$dir/ip.err" 2>/dev/null)"
    fi
    echo "$hostns" >>"$dir/namespaces"
    ip -n "$hostns" link set lo up
    ip -n "$hostns" link add pmbr type bridge mcast_snooping 0
    ip -n "$hostns" addr add 198.18.0.1/24 dev pmbr
    ip -n "$hostns" link set pmbr up

    local envfile="$dir/env"
    {
        echo "PM_NETNS_ID=$id"
        echo "PM_NETNS_HOST=$hostns"
        echo "PM_NETNS_HOST_ADDR=198.18.0.1"
        echo "PM_NETNS_DBUS=unix:path=$dir/system_bus_socket"
        echo "PM_NETNS_DEVICES=$((n + 1))"
    } >"$envfile"

    local i
    for ((i = 0; i <= n; i++)); do
        local devns="${id}d$i" addr="198.18.0.$((i + 2))" host="${id}-dev$i"
        [ "${unlisted[i]}" = 1 ] && addr="198.18.$((i + 1)).2"
        ip netns add "$devns"
        echo "$devns" >>"$dir/namespaces"
        ip -n "$devns" link set lo up
        ip -n "$hostns" link add "pmv$i" type veth peer name eth0 netns "$devns"
        if [ "${unlisted[i]}" = 1 ]; then
            # Its own link, outside the bridge the host's daemon watches.
            ip -n "$hostns" addr add "198.18.$((i + 1)).1/24" dev "pmv$i"
            ip -n "$hostns" link set "pmv$i" up
        else
            ip -n "$hostns" link set "pmv$i" master pmbr up
        fi
        ip -n "$devns" addr add "$addr/24" dev eth0
        ip -n "$devns" link set eth0 up

        mkdir -p "$dir/dev$i/services"
        avahi_conf "$dir/dev$i/avahi-daemon.conf" "$host" eth0 no
        local txt="" line have
        have=$'\n'${txts[i]}
        add_default() { case $have in *$'\n'"$1="*) ;; *) txt+="$1=$2"$'\n' ;; esac; }
        txt=${txts[i]}
        add_default class "${classes[i]}"
        add_default name "Vorlant Tovel"
        add_default "internal version" "1.0.0"
        add_default "release version" "1.0"
        add_default "unique id" "$id-$i"
        {
            echo '<?xml version="1.0" standalone="no"?>'
            echo '<!DOCTYPE service-group SYSTEM "avahi-service.dtd">'
            echo '<service-group>'
            echo "  <name replace-wildcards=\"no\">$(xml_escape "${names[i]}")</name>"
            echo '  <service>'
            echo "    <type>$SERVICE_TYPE</type>"
            echo "    <port>${ports[i]}</port>"
            while IFS= read -r line; do
                [ -n "$line" ] && echo "    <txt-record>$(xml_escape "$line")</txt-record>"
            done <<<"$txt"
            echo '  </service>'
            echo '</service-group>'
        } >"$dir/dev$i/services/device.service"
        {
            echo "PM_NETNS_DEVICE${i}_NS=$devns"
            echo "PM_NETNS_DEVICE${i}_ADDR=$addr"
            echo "PM_NETNS_DEVICE${i}_HOSTNAME=$host.local"
            echo "PM_NETNS_DEVICE${i}_NAME=${names[i]}"
            echo "PM_NETNS_DEVICE${i}_PORT=${ports[i]}"
            echo "PM_NETNS_DEVICE${i}_UNLISTED=${unlisted[i]}"
        } >>"$envfile"
        start_daemon "$devns" "$dir/dev$i/services" "$dir/dev$i/avahi.log" PM_NETNS=1 \
            avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title \
            -f "$dir/dev$i/avahi-daemon.conf"
        # A test may stop a device's daemon (the device goes away) by this pid.
        echo "PM_NETNS_DEVICE${i}_AVAHI_PID=$LAST_PID" >>"$envfile"
    done

    # The host side: a private system bus and an avahi-daemon that serves it.
    mkdir -p "$dir/host/services"
    local bus="unix:path=$dir/system_bus_socket"
    # The bus prints its address once it accepts connections (its socket file
    # exists a moment earlier, before it listens).
    start_daemon "$hostns" "$dir/host/services" "$dir/host/dbus.log" PM_NETNS=1 \
        dbus-daemon --system --nofork --nopidfile --nosyslog --address="$bus" --print-address
    wait_for grep -q "^unix:path=$dir/system_bus_socket" "$dir/host/dbus.log" ||
        die "the private system bus did not start ($(cat "$dir/host/dbus.log"))"
    avahi_conf "$dir/host/avahi-daemon.conf" "${id}-host" pmbr yes
    start_host_avahi "$hostns" "$bus"
    echo "PM_NETNS_HOST_AVAHI_PID=$LAST_PID" >>"$envfile"
    for ((i = 0; i <= n; i++)); do
        wait_for grep -q "successfully established" "$dir/dev$i/avahi.log" ||
            die "device $i's avahi-daemon did not publish its service ($(cat "$dir/dev$i/avahi.log"))"
    done

    if [ -n "$owner" ]; then
        # Tears everything down once the owner has gone, even if it crashed.
        (
            trap - EXIT
            while kill -0 "$owner" 2>/dev/null && [ -d "$dir" ]; do sleep 0.5; done
            cmd_down "$id"
        ) </dev/null >/dev/null 2>&1 &
        echo $! >"$dir/watcher"
    fi
    UP_READY=1
    # The same lines, quoted for the shell, for the other commands.
    local key value
    while IFS='=' read -r key value; do printf '%s=%q\n' "$key" "$value"; done <"$envfile" >"$dir/env.sh"
    cat "$envfile"
}

cmd_exec_host() {
    load_state "$1"
    shift
    exec ip netns exec "$PM_NETNS_HOST" env DBUS_SYSTEM_BUS_ADDRESS="$PM_NETNS_DBUS" "$@"
}

cmd_exec_device() {
    load_state "$1"
    local var="PM_NETNS_DEVICE${2}_NS"
    [ -n "${!var:-}" ] || die "no device $2"
    local ns=${!var}
    shift 2
    exec ip netns exec "$ns" "$@"
}

cmd_run() {
    local -a upargs=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do upargs+=("$1"); shift; done
    [ $# -gt 1 ] || die "run needs -- CMD"
    shift
    local out id rc=0
    out=$(cmd_up --owner $$ "${upargs[@]}") || exit $?
    echo "$out"
    id=$(sed -n 's/^PM_NETNS_ID=//p' <<<"$out")
    ( cmd_exec_host "$id" "$@" ) || rc=$?
    cmd_down "$id"
    exit $rc
}

[ $# -ge 1 ] || { sed -n '2,44p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
command=$1
shift
case $command in
    up) cmd_up "$@" ;;
    down) [ $# -eq 1 ] || die "down ID"; cmd_down "$1" ;;
    env) [ $# -eq 1 ] || die "env ID"; load_state "$1"; cat "$(state_dir "$1")/env" ;;
    start-host-avahi) [ $# -eq 1 ] || die "start-host-avahi ID"; cmd_start_host_avahi "$1" ;;
    exec-host) [ $# -ge 2 ] || die "exec-host ID CMD ..."; cmd_exec_host "$@" ;;
    exec-device) [ $# -ge 3 ] || die "exec-device ID N CMD ..."; cmd_exec_device "$@" ;;
    run) cmd_run "$@" ;;
    *) die "unknown command '$command' (up, down, env, start-host-avahi, exec-host, exec-device, run)" ;;
esac
