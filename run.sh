#!/usr/bin/env bash
# Installs what is missing, builds TikkoTimer and starts it. Without a display it runs the
# program under Xvfb for a few seconds and saves a screenshot instead.
set -euo pipefail
cd "$(dirname "$0")"
source tools/ensure-deps.sh
tikko_ensure_packages "${TIKKO_RUN_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIKKO_BUILD_TESTS=OFF \
    -DTIKKO_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" >build/build.log || { cat build/build.log; exit 1; }

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/TikkoTimer
fi

shot="$PWD/build/screenshot.png"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "No display: running TikkoTimer under Xvfb for a few seconds."
TIKKO_HOME="$home" XDG_RUNTIME_DIR="$home" TIKKO_AUDIO=none xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    build/bin/TikkoTimer & pid=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Tikko定时提醒$" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 2
    import -window root "$0"
    kill "$pid"; wait "$pid" || true
' "$shot"
echo "Screenshot: $shot"
