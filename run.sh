#!/usr/bin/env bash
# ./run.sh          install what is missing, build, start the host program
# ./run.sh --xvfb   the same, inside a virtual X display (for machines without one)
set -euo pipefail
cd "$(dirname "$0")"
use_xvfb=0
if [ "${1:-}" = "--xvfb" ]; then use_xvfb=1; shift; fi

scripts/deps.sh
scripts/build.sh build
host=build/host/VorlantSetup
if [ ! -x "$host" ]; then
  echo "run.sh: the host program VorlantSetup is not built yet." >&2
  exit 1
fi
# The large family's plug-in reaches its devices through the control library,
# which it finds in the class registry (VORLANT_REGISTRY, or the user's own):
# register the library of this build, as an installer would.
if ! build/tools/vorlant-regsvr/vorlant-regsvr -s build/controlapi/libVorlantAPI.so; then
  echo "run.sh: the control library build/controlapi/libVorlantAPI.so could not be registered;" \
       "network devices will not connect." >&2
fi
if [ $use_xvfb -eq 1 ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$host" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display is set. Run it on a desktop, or use ./run.sh --xvfb." >&2
  exit 1
fi
exec "$host" "$@"
