#!/usr/bin/env bash
# Runs a command as a desktop with a screen reader would run it: on a private X server, with a
# session bus of its own, the accessibility bus started on it and switched on, and Qt told to
# speak to it. Used by the tests of what screen readers read from the launcher.
#
#   tests/access_bus.sh COMMAND [ARG...]
set -euo pipefail

if [[ -z ${KANDRELO_ACCESS_BUS_INNER:-} ]]; then
    export KANDRELO_ACCESS_BUS_INNER=1
    # The X server picks a free display itself and writes its number once it accepts clients:
    # tests and other programs on the machine start servers too, at the same moment.
    shown=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$shown" 2>/dev/null &
    server=$!
    trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$shown"' EXIT
    for _ in $(seq 300); do
        [[ -s $shown ]] && break
        kill -0 $server 2>/dev/null || { echo "the X server did not start" >&2; exit 1; }
        sleep 0.1
    done
    [[ -s $shown ]] || { echo "the X server did not start in time" >&2; exit 1; }
    export DISPLAY=:$(head -n1 "$shown")
    status=0
    dbus-run-session -- "$0" "$@" || status=$?
    exit $status
fi

runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
# The switches below are desktop settings: kept in memory, not in the user's own.
GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=$!
trap 'kill $bus 2>/dev/null; wait $bus 2>/dev/null; rm -rf "$runtime"' EXIT

call() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "$@" >/dev/null
}
# Asked before the launcher owns its name, the bus would start a second one.
for _ in $(seq 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus | grep -q true && break
    sleep 0.1
done
# What a screen reader sets when it starts; Qt's bridge waits for it.
call --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>'
call --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<true>'

export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1
"$@"
