#!/usr/bin/env bash
# Installs the Debian packages one of the commands needs, those that are missing only.
#   install-deps.sh run      building and running the program
#   install-deps.sh package  and building its Debian package
#   install-deps.sh test     and the tests, the sanitizer builds, fuzzing and benchmarks
set -euo pipefail

# Building, with SQLite, nlohmann-json and libxml2, which read the browsers' bookmarks and
# bookmark files, zlib, which unpacks the icons some browsers kept packed, xxhash, which
# fingerprints the files the program has read and written, libacl, which reads who else may
# write to a data folder, ICU and C/Migemo, with which the search folds texts and reads romaji
# as Japanese, xcb's key symbols and xkbcommon, with which the summon key is taken from the
# X display or named to the desktop, and gettext's tools, which make the catalogues of the
# program's translations, its menu entry and metainfo; and what the program loads while it runs: Qt's platform
# plugins, its SVG plugin (which draws the sites' icons kept as SVG) and Japanese texts, the
# Japanese fonts, gio and xdg-open, which open URLs with the desktop's default handlers, and
# C/Migemo's tables and the dictionary it makes from skkdic's; and what the package recommends:
# the Wayland plugin, GNOME's colours for Qt, and colour emoji.
run=(cmake ninja-build g++ make qt6-base-dev libsqlite3-dev nlohmann-json3-dev libxml2-dev
     zlib1g-dev libxxhash-dev libacl1-dev libicu-dev libmigemo-dev libxcb1-dev
     libxcb-keysyms1-dev libxkbcommon-dev pkg-config gettext qt6-qpa-plugins libqt6svg6
     qt6-translations-l10n
     fonts-ipafont-gothic xdg-utils libglib2.0-bin cmigemo-common skkdic
     qt6-wayland qt6-gtk-platformtheme fonts-noto-color-emoji)
# CPack's Debian generator: dpkg-shlibdeps and file.
package=("${run[@]}" dpkg-dev file)
# GoogleTest and Google Benchmark; clang and its runtime build the fuzz targets; strace fails
# system calls in the tests; Xvfb, xdotool and xwininfo run the program under a real X
# server; the validators check the installed files and the package; setfacl sets ACLs that a
# save must keep; ibus with mozc, in a D-Bus session of its own, is the real input method typed
# through; weston's headless backend is a Wayland compositor to show the window in; the windows
# are read as a screen reader reads them through AT-SPI, from Python; FUSE 3 runs the test file
# system that cuts the power in the middle of a save; LLVM's tools report the fuzz targets'
# coverage; a stand-in desktop portal, in Python, answers on a session bus of the test's own, and
# GNOME's key binding settings are written to a file of the test's own; xcb's XTEST presses the
# summon key for its benchmark; a headless Firefox has bookmarks added while the program
# reads them.
test=("${package[@]}" libgtest-dev libgmock-dev libbenchmark-dev libxcb-xtest0-dev clang
      libclang-rt-14-dev strace xvfb xdotool x11-utils desktop-file-utils appstream lintian
      man-db acl
      ibus ibus-mozc dbus-daemon weston at-spi2-core python3-pyatspi fuse3 libfuse3-dev llvm
      python3-dbus gnome-settings-daemon-common firefox-esr)

case "${1:-}" in
    run) packages=("${run[@]}") ;;
    package) packages=("${package[@]}") ;;
    test) packages=("${test[@]}") ;;
    *) echo "usage: $0 run|package|test" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# cmigemo-common makes its dictionary when it is installed, from skkdic's if that is there
# already: skkdic installed later leaves it empty until it is made again.
dictionary=/usr/share/cmigemo/utf-8/migemo-dict
[ -s "$dictionary" ] || $sudo update-cmigemo-dict
