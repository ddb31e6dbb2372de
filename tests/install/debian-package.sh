#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, checks its control fields and lets
# lintian look at it.
#   debian-package.sh <build folder>
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(echo "$out"/quivermark_*.deb)
[ -f "$deb" ] || fail "no package in $out"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
# Found by dpkg-shlibdeps, and those the program loads only while running.
for needed in libqt6widgets6 libstdc++6 libicu72 libmigemo1 fonts-ipafont-gothic \
              qt6-qpa-plugins qt6-translations-l10n libglib2.0-bin cmigemo-common; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
recommends=$(field Recommends)
for wanted in qt6-wayland qt6-gtk-platformtheme fonts-noto-color-emoji skkdic; do
    [[ ", $recommends," == *", $wanted,"* ]] || fail "Recommends lacks $wanted: $recommends"
done
[ -n "$(field Version)" ] || fail "no Version"
[[ "$(field Maintainer)" == *@*.* ]] || fail "no Maintainer address: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long Description"
contents=$(dpkg-deb -c "$deb")
[[ "$contents" == *" ./usr/share/applications/"*".desktop"* ]] || fail "no desktop entry"
[[ "$contents" == *" ./usr/share/locale/en/LC_MESSAGES/quivermark.mo"* ]] || fail "no English catalogue"

# The licence, in the package as in LICENSE (lintian checks the file's format).
dpkg-deb -x "$deb" "$out/tree"
copyright=$out/tree/usr/share/doc/quivermark/copyright
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
diff <(sed -n '/^Permission/,$p' "$(dirname "$0")/../../LICENSE") \
     <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//') ||
    fail "the copyright file's licence text differs from LICENSE"

report=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian reports errors: $report"
echo "$report"
