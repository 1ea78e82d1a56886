# Sourced by run.sh and test.sh: installs the Debian packages that are missing, and nothing else.
# shellcheck shell=bash

TIKKO_RUN_PACKAGES=(
    build-essential cmake ninja-build pkg-config help2man
    qt6-base-dev libqt6sql6-sqlite qt6-qpa-plugins libasound2-dev libx11-dev libxcb1-dev
    fonts-wqy-microhei fonts-dejavu-core
    espeak-ng sox unicode-data libicu-dev tzdata sqlite3
    xvfb xauth x11-utils xdotool imagemagick
    qt6-wayland qt6-translations-l10n gcin-voice libsox-fmt-all sptk python3 python3-ephem python3-erfa
)
TIKKO_TEST_PACKAGES=(
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format faketime
    desktop-file-utils appstream dpkg-dev lintian
    weston xwayland dbus python3-dbus python3-gi x11-apps openbox
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    python3-lunardate gir1.2-lunardate-3.0 xclip
)

tikko_missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || echo "$pkg"
    done
}

tikko_ensure_packages() {
    local missing
    missing=$(tikko_missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "Installing missing packages:" $missing
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}
