#!/usr/bin/env bash
# Remakes the manual's pictures from the real program under Xvfb (after a build with tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
build/tests/e2e_startup_tests --gtest_filter='Startup.ThreeExtraClocksWidenTheWindow' >/dev/null
build/tests/e2e_settings_tests >/dev/null
convert build/screenshots/main-three-clocks.png -trim +repage data/manual/screenshots/main.png
cp build/screenshots/settings-dialog.png data/manual/screenshots/settings.png
echo "data/manual/screenshots/main.png data/manual/screenshots/settings.png"
