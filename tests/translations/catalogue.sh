#!/usr/bin/env bash
# Every text the program marks is in po/quivermark.pot and no other, every language's
# catalogue translates each of them and holds nothing else.
#   catalogue.sh <source folder>
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
stamped() { grep -v '^"POT-Creation-Date:' "$1"; }

"$source/po/make-pot.sh" "$source" "$work/made.pot"
diff <(stamped "$source/po/quivermark.pot") <(stamped "$work/made.pot") >&2 ||
    fail "po/quivermark.pot is not the code's (< committed, > made): run po/update.sh"

msgids() { msgattrib --no-obsolete --no-wrap "$1" | msgcat --no-wrap --sort-output - |
           sed -n '/^msgctxt\|^msgid /p'; }
for language in $(grep -v '^#' "$source/po/LINGUAS"); do
    catalogue=$source/po/$language.po
    msgfmt --check -o /dev/null "$catalogue" || fail "$language.po: msgfmt --check"
    diff <(msgids "$source/po/quivermark.pot") <(msgids "$catalogue") >&2 ||
        fail "$language.po holds other texts than the template (< template, > $language.po): run po/update.sh"
    for kind in untranslated only-fuzzy only-obsolete; do
        left=$(msgattrib --$kind --no-wrap "$catalogue" | sed -n 's/^msgid //p' | grep -v '^""$' || true)
        [ -z "$left" ] || fail "$language.po, $kind: $left"
    done
done
