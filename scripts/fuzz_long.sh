#!/usr/bin/env bash
# The long fuzz runs beside the short CTest ones (see fuzz/CMakeLists.txt):
#   scripts/fuzz_long.sh [minutes per target] [target...]
# Ten minutes per target unless told; every target unless named.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(picture_fuzz svg_check_fuzz desktop_entry_fuzz)
fi

cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANDRELO_FUZZ=ON -DKANDRELO_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
    corpus=/tmp/kandrelo-fuzz/$target
    mkdir -p "$corpus/crashes"
    cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
    echo "== $target: $minutes min, corpus $corpus"
    if ! QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 build/fuzz/fuzz/"$target" \
        -max_total_time=$((minutes * 60)) -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$corpus/crashes/" "$corpus" 2>"$corpus/log"; then
        echo "!! $target failed: see $corpus/log and $corpus/crashes/" >&2
        failed=1
    fi
    tail -n 3 "$corpus/log"
done
exit $failed
