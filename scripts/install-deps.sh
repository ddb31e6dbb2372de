#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, those that are missing only.
set -euo pipefail

# gio opens URLs with the desktop's default handlers; clang and its runtime build the fuzz
# targets; strace fails system calls in the tests; Xvfb and xdotool give the program tests a
# real X server; SQLite, nlohmann-json and libxml2 read the browsers' bookmarks and bookmark
# files; xxhash fingerprints the files the program has read and written.
packages=(cmake ninja-build g++ make qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
          libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic xdg-utils libglib2.0-bin
          clang libclang-rt-14-dev strace xvfb xdotool libsqlite3-dev nlohmann-json3-dev
          libxml2-dev libxxhash-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
