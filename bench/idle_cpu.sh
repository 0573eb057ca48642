#!/bin/sh
# CPU use of the launcher while nobody touches it, as a share of one core, on a virtual
# 1920 x 1080 X server without a window manager. Two cases: the window in the open (it must stay
# at or below 1%), and docked at the left edge, where the edge check runs.
#
#   bench/idle_cpu.sh [PROGRAM_FOLDER]     (default: build/stage)
#   SECONDS_MEASURED=10 SETTLE=3 bench/idle_cpu.sh
#
# The program runs from a temporary copy of the folder, so no data of the staged folder is
# touched.
set -eu

if [ "${1:-}" = "--measure" ]; then
    # Inside the virtual display: start, let the start-up finish, then count the CPU ticks.
    program=$2
    "$program" 2>/dev/null &
    pid=$!
    sleep "${SETTLE:-3}"
    ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
    # Every time a thread of the program went to sleep and was woken again.
    wakeups() { cat /proc/$pid/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }
    # Nanoseconds on a CPU, summed over the threads: finer than the clock ticks, which cannot
    # tell 0.05% from nothing in a few seconds.
    runtime() { cat /proc/$pid/task/*/schedstat | awk '{ n += $1 } END { printf "%d", n }'; }
    before=$(ticks)
    ran=$(runtime)
    woken=$(wakeups)
    sleep "${SECONDS_MEASURED:-10}"
    after=$(ticks)
    ran=$(( $(runtime) - ran ))
    woken=$(( $(wakeups) - woken ))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="${SECONDS_MEASURED:-10}" \
        -v w=$woken -v ns=$ran 'BEGIN { printf "%d ticks of 1/%d s in %d s = %.2f%% of one core; %.3f ms on a CPU = %.4f%%; %.1f wake-ups/s\n", t, hz, s, 100 * t / hz / s, ns / 1e6, 100 * ns / 1e9 / s, w / s }'
    exit 0
fi

stage=${1:-build/stage}
[ -x "$stage/kandrelo" ] || { echo "no kandrelo in $stage: build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (apt-get install xvfb xauth)" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$stage/kandrelo" "$stage/kandrelo-records" "$folder/"
cp -r "$stage/tub" "$folder/"
measure() { xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb "$0" --measure "$folder/kandrelo"; }

printf 'shown in the open:           '
measure
# Left edge at 0: the window docks there and hides, since the pointer is elsewhere.
"$folder/kandrelo-records" set "$folder/sjk/bcsj.sjk" 6 1 0 >/dev/null 2>&1
printf 'docked at the left edge:     '
measure
