#!/usr/bin/env bash
# Times the launcher's start against a minimal Qt Widgets program: both show a window and end
# right after its first paint. Builds nothing.
#
#   bench/startup.sh KANDRELO_PROBE MINIMAL_PROBE PROGRAM_FOLDER [RUNS]
#   e.g. bench/startup.sh build/bench/kandrelo_startup_probe build/bench/minimal_window_probe build/stage 20
#
# PROGRAM_FOLDER needs tub/; its sjk/ is made by the first (warm-up) run when missing. Without a
# display the script runs itself under xvfb-run. Each program runs 3 times to warm the caches,
# then RUNS times (default 20), the two taking turns. Printed: the medians of wall time and of
# peak resident memory, and the mean CPU time (user + system; the system counts it in steps of
# 10 ms, so a mean says more than a median). On a busy machine trust the CPU time over the wall
# time.
set -euo pipefail

if [[ $# -lt 3 ]]; then
    sed -n '4,5p' "$0" >&2
    exit 2
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    exec xvfb-run -a "$0" "$@"
fi

kandrelo=$(realpath "$1")
minimal=$(realpath "$2")
folder=$(realpath "$3")
runs=${4:-20}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# One run: appends "wall_s cpu_s peak_KiB" to the program's result file.
measure() {
    local name=$1
    shift
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$results/time" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    read -r user sys peak <"$results/time"
    echo "$(( (end - start) / 1000000 )) $user $sys $peak" |
        awk '{ printf "%.3f %.2f %d\n", $1 / 1000, $2 + $3, $4 }' >>"$results/$name"
}

mean() { # column of the result file
    awk -v c="$2" '{ s += $c } END { printf "%.3f", s / NR }' "$results/$1"
}

median() { # column of the result file
    awk -v c="$2" '{ print $c }' "$results/$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for _ in 1 2 3; do
    "$kandrelo" "$folder" >/dev/null 2>&1
    "$minimal" >/dev/null 2>&1
done
for _ in $(seq "$runs"); do
    measure kandrelo "$kandrelo" "$folder"
    measure minimal "$minimal"
done

printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
for name in kandrelo minimal; do
    printf '%-9s wall %s s  cpu %s s  peak %.1f MiB  (%s runs)\n' "$name" \
        "$(median "$name" 1)" "$(mean "$name" 2)" "$(echo "$(median "$name" 3)" | awk '{ print $1 / 1024 }')" "$runs"
done
awk -v kw="$(median kandrelo 1)" -v mw="$(median minimal 1)" -v kc="$(mean kandrelo 2)" -v mc="$(mean minimal 2)" \
    -v km="$(median kandrelo 3)" -v mm="$(median minimal 3)" \
    'BEGIN { printf "kandrelo/minimal: wall %.2fx  cpu %.2fx  peak %.2fx\n", kw / mw, (mc > 0 ? kc / mc : 0), km / mm }'
