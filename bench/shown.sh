#!/usr/bin/env bash
# Times the launcher's start as a user sees it, from outside: mapwait (a small X client, see
# docs/performance.md) starts each program on a private Xvfb without a window manager and
# reports when its window is mapped, when it first shows the program's own drawing over half
# of its pixels ("shown"), and its peak memory. The launcher runs a warm start (its data folder
# exists) and a first start (a fresh copy of the program folder each time), beside a minimal
# Qt Widgets window that stays open; more programs can be named to run beside them.
#
#   bench/shown.sh MAPWAIT PROGRAM_FOLDER MINIMAL_PROBE [RUNS] [-- NAME=COMMAND ...]
#   e.g. bench/shown.sh /tmp/mapwait build/stage build/bench/minimal_window_probe 20 -- plank=plank
#
# The programs take turns, so a change of the machine's load touches them all alike. Printed:
# the medians of each figure and each program's ratio to the minimal window, pair by pair.
set -euo pipefail

if [[ $# -lt 3 ]]; then
    sed -n '9,10p' "$0" >&2
    exit 2
fi
mapwait=$(realpath "$1")
folder=$(realpath "$2")
minimal=$(realpath "$3")
runs=${4:-20}
shift $(( $# >= 4 ? 4 : 3 ))
extra=()
if [[ ${1:-} == -- ]]; then
    shift
    extra=("$@")
fi

work=$(mktemp -d)
display=:$(( 200 + RANDOM % 300 ))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done

out=$work/results
# A warm start needs the data folder: the first run makes it.
"$mapwait" -W 260x500 -o /dev/null -- "$folder/kandrelo" >/dev/null 2>&1 || true
for i in $(seq 0 "$runs"); do
    # Round 0 only warms the caches.
    dest=$out
    [[ $i -eq 0 ]] && dest=/dev/null
    rm -rf "$work/fresh"
    cp -r "$folder" "$work/fresh"
    rm -rf "$work/fresh/sjk"
    "$mapwait" -W 260x500 -o "$dest" -l warm -- "$folder/kandrelo" >/dev/null 2>&1 || true
    "$mapwait" -W 260x500 -o "$dest" -l first -- "$work/fresh/kandrelo" >/dev/null 2>&1 || true
    "$mapwait" -W 260x500 -o "$dest" -l minimal -- "$minimal" --stay >/dev/null 2>&1 || true
    for entry in "${extra[@]}"; do
        # Other programs' windows have sizes of their own: the first map and paint count.
        "$mapwait" -o "$dest" -l "${entry%%=*}" -- ${entry#*=} >/dev/null 2>&1 || true
    done
done

printf 'load average: %s, %s rounds\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$runs"
python3 - "$out" <<'PY'
import re, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label, rest = line.split(None, 1)
    rows.setdefault(label, []).append({k: float(v) for k, v in re.findall(r'(\w+)=(-?[\d.]+)', rest)})
base = rows.get('minimal', [])
for label, runs in rows.items():
    def med(key):
        values = [r[key] for r in runs if key in r]
        return statistics.median(values) if values else float('nan')
    shown = 'shown_ms' if all(r.get('shown_ms', -1) > 0 for r in runs) else 'paint_ms'
    line = '%-9s map %6.1f ms  %s %6.1f ms  peak %5.1f MiB  cpu %5.0f ms' % (
        label, med('map_ms'), 'shown' if shown == 'shown_ms' else 'paint', med(shown),
        med('maxrss_kib') / 1024, med('cpu_s') * 1000)
    if base and label != 'minimal':
        pairs = [(r.get(shown), b.get('shown_ms')) for r, b in zip(runs, base)]
        ratios = [a / b for a, b in pairs if a and b]
        mem = [r['maxrss_kib'] / b['maxrss_kib'] for r, b in zip(runs, base)]
        line += '  ratio %.2fx, peak %.2fx' % (statistics.median(ratios), statistics.median(mem))
    print(line)
PY
