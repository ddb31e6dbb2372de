#!/bin/sh
# Runs a program with ibus and mozc, in the D-Bus session that dbus-run-session made for it:
# ibus's engine is mozc, which starts in hiragana, before the program starts. Everything it
# starts stays in the caller's process group, which the caller ends when it is done, but for
# ibus-daemon, which makes a group of its own: its number is left in
# $XDG_RUNTIME_DIR/ibus-daemon.pid for the caller to end that group too.
#   dbus-run-session -- input-method-session.sh PROGRAM
set -u
ibus-daemon --xim --panel=disable &
echo $! > "$XDG_RUNTIME_DIR/ibus-daemon.pid"
tries=0
until [ "$(ibus engine 2>/dev/null)" = mozc-jp ]; do
    ibus engine mozc-jp 2>/dev/null
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
        echo "ibus did not take mozc as its engine" >&2
        exit 1
    fi
    sleep 0.1
done
exec "$@"
