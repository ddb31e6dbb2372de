#!/usr/bin/env bash
# Makes quivermark.pot again from the code and brings each language's catalogue up to it:
# new texts come in untranslated, texts no longer in the code go. Run it after adding or
# changing a marked text, then translate what msgfmt --statistics counts as untranslated.
set -euo pipefail
po=$(cd "$(dirname "$0")" && pwd)
new=$(mktemp)
trap 'rm -f "$new"' EXIT
"$po/make-pot.sh" "$po/.." "$new"
# Only the time stamp changed: the template stays as it is.
if ! diff -q <(grep -v '^"POT-Creation-Date:' "$new") \
             <(grep -v '^"POT-Creation-Date:' "$po/quivermark.pot") >/dev/null 2>&1; then
    cp "$new" "$po/quivermark.pot"
fi
for language in $(grep -v '^#' "$po/LINGUAS"); do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po/$language.po" "$po/quivermark.pot"
    msgattrib --no-obsolete -o "$po/$language.po" "$po/$language.po"
    echo "$language: $(msgfmt --statistics -o /dev/null "$po/$language.po" 2>&1)"
done
