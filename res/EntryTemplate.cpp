/*
 * Describes the dialog for adding or changing a bookmark as constant data: a control table private
 * to this file, and the template that refers to it and is found by its id.
 */
#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

// The order of the rows is the tab order. The check box and the OK button start disabled, so they
// take no input until code enables them.
const ControlTemplate kControls[] = {
    {IDC_STATIC, Label, N_("現在の作業は"), 7, 7, 42, 8},
    {IDC_WORK, Edit, nullptr, 48, 7, 28, 12, CS_READONLY | CS_NOBORDER},
    {IDC_STATIC, Label, N_("です。"), 75, 7, 19, 8},
    {IDC_STATIC, Label, N_("タイトル"), 10, 24, 23, 8},
    {IDC_ENTRY_TITLE, Edit, nullptr, 35, 21, 213, 12, CS_TABSTOP},
    {IDC_STATIC, Label, N_("ＵＲＬ"), 12, 41, 16, 8},
    {IDC_ENTRY_URL, Edit, nullptr, 35, 40, 213, 12, CS_TABSTOP},
    {IDC_ADD_AT_END, CheckBox, N_("リストの最後に追加"), 35, 59, 99, 10, CS_TABSTOP | CS_DISABLED},
    {IDOK, PushButton, N_("登録(&A)"), 139, 60, 50, 14, CS_DEFAULT | CS_TABSTOP | CS_DISABLED},
    {IDCANCEL, PushButton, N_("ｷｬﾝｾﾙ(&C)"), 198, 60, 50, 14, CS_TABSTOP},
    {IDC_ADD_AT_END_FLAG, Label, "", 7, 66, 8, 8, CS_HIDDEN},
};

} // namespace

// The span in controls only refers to kControls, which has static storage and so outlives each
// use.
const DialogTemplate g_entryTemplate = {
    .nID = IDD_ENTRY_DIALOG,
    .caption = N_("追加・修正"),
    .cx = 255,
    .cy = 81,
    .style = 0,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
