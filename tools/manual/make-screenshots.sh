#!/usr/bin/env bash
# Remakes the manual's pictures from the real program under openbox on a private Xvfb (after a
# build with tests): every window, with the window manager's frame, into data/manual/screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build --target manual_tour >/dev/null
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
TIKKO_MANUAL_SHOTS="$shots" build/tests/manual_tour >/dev/null
made=()
for name in main reminder tasks editor filedialog stopwatch world settings message about; do
    cp "$shots/$name.png" "data/manual/screenshots/$name.png"
    made+=("data/manual/screenshots/$name.png")
done
echo "${made[@]}"
