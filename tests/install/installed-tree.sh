#!/usr/bin/env bash
# Installs into a temporary DESTDIR, checks the tree and its files with the freedesktop
# validators, then starts the installed program the way its menu entry does.
#   installed-tree.sh <build folder> <application id>
set -euo pipefail
build=$1 id=$2
root=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root/dest cmake --install "$build" --prefix /usr >/dev/null
usr=$root/dest/usr

expected=(bin/quivermark share/applications/$id.desktop share/metainfo/$id.metainfo.xml
          share/icons/hicolor/scalable/apps/$id.svg share/man/man1/quivermark.1.gz
          share/doc/quivermark/copyright share/doc/quivermark/changelog.gz
          share/man/ja/man1/quivermark.1.gz share/locale/en/LC_MESSAGES/quivermark.mo)
sizes=(16 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=(share/icons/hicolor/${size}x$size/apps/$id.png); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$usr" && find . -type f | sed 's|^\./||' | sort) ||
    fail "the installed tree differs from the expected one (< expected, > installed)"
[ -x "$usr/bin/quivermark" ] || fail "the program is not executable"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml")"
grep -q '<project_license>MIT</project_license>' "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo names no MIT licence"
for page in man1 ja/man1; do
    warnings=$(man --warnings -l "$usr/share/man/$page/quivermark.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page in $page: $warnings"
done
# The menu entry and the metainfo in Japanese, and in English from the catalogue.
for line in 'Comment=ブックマークの一覧からページを選んでブラウザで開きます' \
            'Comment[en]=Pick a bookmark from your list and open it in the browser'; do
    grep -qxF "$line" "$usr/share/applications/$id.desktop" || fail "the menu entry lacks $line"
done
grep -qF '<summary xml:lang="en">Open a bookmark from your list in the browser</summary>' \
    "$usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo has no English summary"

# Each picture is as large as the folder it is in says (a PNG's width and height follow
# its 16-byte signature and header start).
for size in "${sizes[@]}"; do
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$usr/share/icons/hicolor/${size}x$size/apps/$id.png")
    [ "$w $h" = "$size $size" ] || fail "icon ${size}x$size is ${w}x$h"
done
grep -q '<svg ' "$usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

# The menu entry's command, in a clean environment whose only data folder is data/.
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/$id.desktop")
[[ "$exec_line" != *%* ]] || fail "the Exec line takes field codes this test does not expand"
mkdir -p "$root/home" "$root/data" "$root/cwd" "$root/run"
chmod 700 "$root/run"
read -ra command <<<"$exec_line"
(cd "$root/cwd" && exec env -i PATH="$usr/bin:/usr/bin:/bin" HOME="$root/home" \
    XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/run" QT_QPA_PLATFORM=offscreen \
    LC_ALL=C.UTF-8 "${command[@]}" >/dev/null 2>&1) &
pid=$!
made() { cd "$root" && find home data cwd -type f | sort; }
want=$'data/quivermark/url.ini\ndata/quivermark/url.qvl'
for _ in $(seq 200); do
    [ "$(made)" = "$want" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended at once"
    sleep 0.05
done
[ "$(made)" = "$want" ] || fail "started from the menu entry it wrote: $(made)"
[ "$(stat -c %a "$root/data/quivermark")" = 700 ] || fail "its data folder is not private"
