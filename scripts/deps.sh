# Debian 12 packages Kandrelo needs, and a function that installs the missing ones.
# Sourced by start.sh and test.sh.

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libsodium-dev libglib2.0-dev libxkbcommon-dev libxcb1-dev libxcb-xinput-dev libx11-dev libgl-dev libfontconfig-dev zlib1g-dev python3 unicode-data rime-data-double-pinyin)
# The window system back end, a Chinese font, a desktop icon theme, Qt's own Chinese texts, Qt's
# SVG support (most applications ship only scalable icons) and the GTK desktops' own file pickers.
RUNTIME_PACKAGES=(libqt6gui6 libqt6widgets6 libxcb-xinput0 fonts-wqy-microhei adwaita-icon-theme qt6-translations-l10n
                  libqt6svg6 qt6-gtk-platformtheme)
# exFAT, NTFS and FAT32 disk images for the data-folder tests (mounted through FUSE when root),
# a FUSE disk that stops answering for the hung-mount tests (python3-fusepy: a 60 KB script
# library on the FUSE 2 library the disk images already use);
# a session bus and gio for the desktop-entry and portal tests; a window manager (openbox; xfwm4)
# and a panel with a notification area (tint2) for the tests of the launcher on a desktop;
# the accessibility bus (at-spi2-core) and the client library screen readers use
# (python3-pyatspi) for the test of what a screen reader reads.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev fiu-utils xvfb xauth xdotool exfat-fuse exfatprogs ntfs-3g fusefat dosfstools dbus-daemon libglib2.0-bin python3-fusepy openbox tint2 xfwm4 at-spi2-core python3-pyatspi)

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    else
        echo "Kandrelo needs these packages first:" >&2
        echo "    sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}
