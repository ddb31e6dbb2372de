#!/usr/bin/env bash
# Every text the program marks is in po/quivermark.pot and no other, every language's
# catalogue translates each of them and holds nothing else, and the code shows no Japanese
# text that is not marked (po/not-messages lists those that are no message).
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
# Every string of the code with a Japanese character, marked or not, against the marked ones.
cd "$source"
mapfile -t folders < <(grep -v "^#" po/code-folders)
# Every layer of the program is one of them: a new layer's texts would be neither made into
# the template nor looked for.
diff <(grep -l 'qm_layer(' */CMakeLists.txt | xargs -n1 dirname | LC_ALL=C sort) \
     <(printf '%s\n' "${folders[@]}" | LC_ALL=C sort) >&2 ||
    fail "po/code-folders lists other folders than the program's layers (< layers, > listed)"
mapfile -t code < <(find "${folders[@]}" -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
# Its warnings are of strings that are no message, as "\r" or bytes of another code page.
xgettext --from-code=UTF-8 --language=C++ --extract-all --no-location --no-wrap \
    -o "$work/all.pot" "${code[@]}" 2>/dev/null
msgcat --no-wrap -o "$work/marked.pot" "$work/made.pot"
# The lines of strings (a text with line breaks is one a line) with a Japanese character.
japanese() { sed -n 's/^\(msgid \|msgid_plural \)\?"\(.*\)"$/\2/p' "$1" |
             grep -P '[\x{3000}-\x{30ff}\x{4e00}-\x{9fff}\x{ff00}-\x{ffef}]' | LC_ALL=C sort -u; }
unmarked=$(LC_ALL=C comm -23 <(japanese "$work/all.pot") <(japanese "$work/marked.pot") |
           LC_ALL=C comm -23 - <(LC_ALL=C sort -u "$source/po/not-messages"))
[ -z "$unmarked" ] || fail "texts not marked for translation (Tr, TrN, N_), nor in po/not-messages:
$unmarked"
