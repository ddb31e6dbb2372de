/*
 * Lays out, as constant data, the dialog that offers to import browser bookmarks, with a list of
 * profiles to tick.
 */
#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

// The first label's two literals join into one catalogue text; its line break makes two lines,
// hence height 17 against 8 for the single-line label.
const ControlTemplate kControls[] = {
    {IDC_STATIC, Label,
     N_("このコンピューターのブラウザにブックマークがあります。\n"
        "印を付けたプロファイルのブックマークを、一覧に取り込みます。"),
     7, 7, 246, 17},
    {IDC_PROFILES, CheckListBox, nullptr, 7, 28, 246, 60, CS_TABSTOP, 0,
     N_("ブラウザのプロファイル")},
    {IDC_STATIC, Label, N_("あとからでも、「リスト編集」の「外部ファイル」から取り込めます。"), 7,
     93, 246, 8},
    {IDOK, PushButton, N_("取り込む"), 145, 110, 52, 14, CS_DEFAULT | CS_TABSTOP},
    {IDCANCEL, PushButton, N_("あとで"), 201, 110, 52, 14, CS_TABSTOP},
};

} // namespace

const DialogTemplate g_firstStartTemplate = {
    .nID = IDD_FIRST_START_DIALOG,
    .caption = N_("ブラウザのブックマーク"),
    .cx = 260,
    .cy = 131,
    .style = 0,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
