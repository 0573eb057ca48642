#!/usr/bin/env bash
# Installs what is missing, builds Kandrelo, stages its program folder (stage/) and starts it.
# Re-staging never touches the user's data in stage/sjk/.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUNTIME_PACKAGES[@]}" libgtest-dev

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKANDRELO_BENCH=OFF \
    -DKANDRELO_STAGE_DIR="$PWD/stage" >/dev/null
cmake --build build/release --target kandrelo kandrelo-records

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Kandrelo is built in $PWD/stage, but no display was found." >&2
    echo "Run it from a desktop session, or under a virtual display:" >&2
    echo "    xvfb-run -a $PWD/stage/kandrelo" >&2
    exit 2
fi
exec "$PWD/stage/kandrelo"
