#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

// The found bookmarks open in a list under the field, over the status line.
const ControlTemplate kControls[] = {
    {IDC_STATIC, Label, N_("検索する語(&F)"), 7, 7, 100, 8},
    {IDC_FIND_TEXT, Edit, nullptr, 7, 18, 180, 12, CS_TABSTOP},
    {IDOK, PushButton, N_("選択(&S)"), 195, 7, 50, 14, CS_DEFAULT | CS_TABSTOP | CS_DISABLED},
    {IDCANCEL, PushButton, N_("ｷｬﾝｾﾙ(&C)"), 195, 24, 50, 14, CS_TABSTOP},
    {IDC_FIND_STATUS, Label, "", 7, 34, 180, 8},
};

} // namespace

const DialogTemplate g_listFindTemplate = {
    .nID = IDD_LIST_FIND_DIALOG,
    .caption = N_("リストから探す"),
    .cx = 252,
    .cy = 46,
    .style = 0,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
