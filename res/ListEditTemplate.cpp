#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

// The window may be enlarged: the list grows with it, the buttons keep their places at its
// right edge and the URL below the list.
const ControlTemplate kControls[] = {
    {IDC_TITLE_LIST, ListBox, nullptr, 7, 7, 147, 164,
     CS_TABSTOP | CS_VSCROLL | CS_EXTENDEDSEL | CS_GROW_WIDTH | CS_GROW_HEIGHT, 0, N_("タイトル")},
    // A screen reader would say "up arrow": the arrows are named for what they do.
    {IDC_UP, PushButton, "↑", 170, 7, 25, 14, CS_TABSTOP | CS_DISABLED | CS_MOVE_RIGHT, 0,
     N_("上へ移動")},
    {IDC_DOWN, PushButton, "↓", 196, 7, 24, 14, CS_TABSTOP | CS_DISABLED | CS_MOVE_RIGHT, 0,
     N_("下へ移動")},
    {IDC_MOVE_TEN, CheckBox, N_("移動×１０"), 171, 24, 46, 10, CS_TABSTOP | CS_MOVE_RIGHT},
    {IDC_LIST_ADD, PushButton, N_("登録(&A)"), 170, 39, 50, 14, CS_TABSTOP | CS_MOVE_RIGHT},
    {IDC_MODIFY, PushButton, N_("修正(&R)"), 170, 53, 50, 14,
     CS_TABSTOP | CS_DISABLED | CS_MOVE_RIGHT},
    {IDC_DELETE, PushButton, N_("削除(&D)"), 170, 67, 50, 14,
     CS_TABSTOP | CS_DISABLED | CS_MOVE_RIGHT},
    {IDC_SAVE, PushButton, N_("保存(&S)"), 170, 81, 50, 14,
     CS_TABSTOP | CS_DISABLED | CS_MOVE_RIGHT},
    {IDC_EXTERNAL_FILE, PushButton, N_("外部ファイル(&O)"), 170, 109, 50, 14,
     CS_TABSTOP | CS_MOVE_RIGHT},
    {IDOK, PushButton, N_("OK"), 170, 141, 50, 14, CS_TABSTOP | CS_MOVE_RIGHT},
    {IDCANCEL, PushButton, N_("ｷｬﾝｾﾙ"), 170, 156, 50, 14, CS_DEFAULT | CS_TABSTOP | CS_MOVE_RIGHT},
    {IDC_LIST_URL, Edit, nullptr, 7, 180, 213, 14,
     CS_READONLY | CS_NOBORDER | CS_MOVE_DOWN | CS_GROW_WIDTH, 0, N_("ＵＲＬ")},
    // The count shows up to 7 digits: its field was widened and its label moved left, into
    // the space beside the list, for them.
    {IDC_STATIC, Label, N_("リスト総数"), 157, 128, 31, 8, CS_MOVE_RIGHT},
    {IDC_LIST_COUNT, Edit, nullptr, 189, 128, 33, 12,
     CS_READONLY | CS_NOBORDER | CS_RIGHT | CS_MOVE_RIGHT},
};

} // namespace

const DialogTemplate g_listEditTemplate = {
    .nID = IDD_LIST_EDIT_DIALOG,
    .caption = N_("リスト編集"),
    .cx = 227,
    .cy = 201,
    .style = DS_RESIZABLE,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
