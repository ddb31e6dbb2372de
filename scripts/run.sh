#!/usr/bin/env bash
# Starts the program on the list in the user's data folder, as the menu entry does, whatever
# folder make runs in.
set -euo pipefail
program="$(cd "$(dirname "$0")/.." && pwd)/${BUILD:-build}/quivermark"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: QUIVERMARK needs a desktop session to show its window." >&2
    echo "Without one, run it under a virtual display:  xvfb-run -a make run" >&2
    echo "(xvfb-run comes with the Debian package xvfb)." >&2
    exit 1
fi
exec "$program" --data-dir
