#!/usr/bin/env bash
# cmake --install puts the program, the Vorlant plug-in and the control
# library in place and registers the installed library (not the build's) in
# the class registry, so that the installed program finds it. A staged
# install (DESTDIR) registers nothing.
#   InstallRegistersTest.sh <build dir>
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VORLANT_REGISTRY=$work/registry.reg
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "install"; }
for file in VorlantSetup Tessaly/PlugIns/Vorlant/libVorlant.so lib/libVorlantAPI.so bin/vorlant-regsvr; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ -f "$VORLANT_REGISTRY" ] || fail "nothing was registered"
grep -qF "$prefix/lib/libVorlantAPI.so" "$VORLANT_REGISTRY" || fail "the installed library is not registered: $(cat "$VORLANT_REGISTRY")"
if grep -qF "$build" "$VORLANT_REGISTRY"; then fail "the build tree's library is registered"; fi

# The installed tool removes the registration again.
"$prefix/bin/vorlant-regsvr" -u -s "$prefix/lib/libVorlantAPI.so" || fail "unregistering"
if grep -qF "libVorlantAPI.so" "$VORLANT_REGISTRY"; then fail "still registered after -u"; fi

rm -f "$VORLANT_REGISTRY"
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/pellomaris >"$work/stage.log" 2>&1 || { cat "$work/stage.log" >&2; fail "staged install"; }
[ -e "$work/stage/opt/pellomaris/lib/libVorlantAPI.so" ] || fail "staged library missing"
[ ! -e "$VORLANT_REGISTRY" ] || fail "a staged install registered $(cat "$VORLANT_REGISTRY")"
echo "ok"
