#!/usr/bin/env bash
# How long the launcher's process outlives its window when the user quits, measured from
# outside on a desktop as users run it: Xvfb, openbox, a tint2 panel with its tray, fcitx5 as
# the input method where it is installed (packages fcitx5, fcitx5-frontend-qt6), all on a
# session bus of their own. Each run starts the launcher on a fresh copy of the program folder,
# types into quick locate so that the input method has a context, then chooses "退出程序(X)" in
# the tray icon's menu with real pointer and key input (xdotool). A small X client sees the main
# window unmapped; the process's end is seen through a pidfd. Printed per run: window gone ->
# process gone in milliseconds, then the median and the largest.
#
#   bench/quit_time.sh [PROGRAM_FOLDER] [RUNS]        (default: build/stage, 5)
#   IM=none bench/quit_time.sh ...                    (without the input method)
set -euo pipefail

if [[ ${1:-} == --inside ]]; then
    program=$2
    runs=$3
    work=$4
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
    mkdir -p "$XDG_CONFIG_HOME"
    openbox --sm-disable >/dev/null 2>&1 &
    printf 'panel_items = TSC\npanel_size = 100%% 30\npanel_position = bottom center horizontal\nsystray_icon_size = 22\n' \
        >"$work/tint2rc"
    tint2 -c "$work/tint2rc" >/dev/null 2>&1 &
    if [[ ${IM:-fcitx5} == fcitx5 ]] && command -v fcitx5 >/dev/null; then
        fcitx5 >/dev/null 2>&1 &
        export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx
        for _ in $(seq 100); do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q true && break
            sleep 0.1
        done
        echo "input method: fcitx5 ($(dpkg-query -W -f '${Version}' fcitx5 2>/dev/null)), Qt plug-in:" \
            "$(ls /usr/lib/*/qt6/plugins/platforminputcontexts/ 2>/dev/null | tr '\n' ' ')"
    else
        echo "input method: none"
    fi
    sleep 2
    for run in $(seq "$runs"); do
        rm -rf "$work/folder"
        cp -r "$(dirname "$program")" "$work/folder"
        "$work/folder/kandrelo" 2>/dev/null &
        pid=$!
        # The main window (wider than the tray icon's), once shown.
        window=
        for _ in $(seq 200); do
            for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
                width=$(xwininfo -id "$w" | awk '/Width:/ { print $2 }')
                ((width > 100)) && window=$w
            done
            [[ -n $window ]] && break
            sleep 0.1
        done
        [[ -n $window ]] || { echo "run $run: no window" >&2; kill "$pid"; continue; }
        sleep 2 # the tray icon and the keys come after the first frame
        # Quick locate opened by a typed letter, the input method's context with it.
        xdotool windowactivate --sync "$window" 2>/dev/null || true
        xdotool key --window "$window" a
        sleep 0.5
        xdotool key Escape
        sleep 0.5
        ((run > 1)) || echo "fcitx5 plug-in mapped into the launcher: $(grep -c fcitx5platforminputcontext "/proc/$pid/maps" || true) mappings"
        # The tray icon: the launcher's small window in the panel.
        icon=
        for w in $(xdotool search --pid "$pid" 2>/dev/null); do
            [[ $w == "$window" ]] && continue
            read -r x y width < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } END { print x, y, w }')
            ((width > 0 && width <= 64 && y > 900)) && icon="$((x + width / 2)) $((y + width / 2))"
        done
        [[ -n $icon ]] || { echo "run $run: no tray icon" >&2; kill "$pid"; continue; }
        python3 "$work/gone.py" "$window" "$pid" &
        watcher=$!
        sleep 0.3
        # shellcheck disable=SC2086
        xdotool mousemove $icon click 3
        sleep 0.7
        xdotool key x
        wait "$watcher" || true
        wait "$pid" 2>/dev/null || true
    done
    # The desktop's own programs end before the X server does.
    kill $(jobs -p) 2>/dev/null || true
    wait 2>/dev/null || true
    exit 0
fi

folder=$(realpath "${1:-build/stage}")
runs=${2:-5}
[[ -x $folder/kandrelo ]] || { echo "no kandrelo in $folder: build first" >&2; exit 1; }
for tool in xvfb-run openbox tint2 xdotool xwininfo dbus-run-session python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/deps.sh test packages)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
# Waits for the window's unmapping on its own X connection, then for the process's end.
cat >"$work/gone.py" <<'EOF'
import ctypes, os, select, sys, time
window, pid = int(sys.argv[1]), int(sys.argv[2])
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
process = os.pidfd_open(pid)
x.XSelectInput(display, window, 1 << 17)  # StructureNotifyMask
x.XFlush(display)
event = ctypes.create_string_buffer(192)
while True:
    x.XNextEvent(display, event)
    if int.from_bytes(event.raw[:4], "little") in (17, 18):  # DestroyNotify, UnmapNotify
        gone = time.monotonic()
        break
poller = select.poll()
poller.register(process, select.POLLIN)
poller.poll(10000)
print("window gone -> process gone: %.0f ms" % ((time.monotonic() - gone) * 1000), flush=True)
EOF
echo "load: $(uptime)"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- env -u QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME=gtk3 \
    "$0" --inside "$folder/kandrelo" "$runs" "$work" | tee "$work/out"
grep -o '[0-9]* ms' "$work/out" | sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "median %d ms, largest %d ms of %d runs\n", v[int((NR + 1) / 2)], v[NR], NR }'
