#!/usr/bin/env bash
# Makes the catalogue template of every text the program marks for translation: Tr, TrN and
# N_ in the code, the desktop entry and the metainfo.
#   make-pot.sh <source folder> <output .pot> [xgettext option]...
set -euo pipefail
source=$1 out=$2
shift 2
cd "$source"
mapfile -t folders < <(grep -v "^#" po/code-folders)
mapfile -t code < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ --keyword --keyword=Tr --keyword=TrN:1,2 \
    --keyword=N_ --add-comments=TRANSLATORS: --add-location=file --package-name=quivermark \
    --msgid-bugs-address=maintainers@quivermark.org "$@" -o "$out.code" "${code[@]}"
xgettext --from-code=UTF-8 --add-location=file "$@" -o "$out.dist" \
    dist/linux/org.quivermark.Quivermark.desktop.in dist/linux/org.quivermark.Quivermark.metainfo.xml.in
msgcat --use-first -o "$out.all" "$out.code" "$out.dist"
sed -e '1s/.*/# The texts of QUIVERMARK, to translate./' \
    -e '2s/.*/# Copyright (C) The QUIVERMARK developers/' -e '4d' "$out.all" > "$out"
rm -f "$out.code" "$out.dist" "$out.all"
