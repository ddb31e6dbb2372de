#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

const ControlTemplate kControls[] = {
    {IDC_TITLE_BOX, ComboBox, nullptr, 7, 6, 231, 66, CS_TABSTOP, 0, N_("タイトル")},
    {IDC_DISPLAY, Edit, nullptr, 7, 26, 232, 12, CS_READONLY | CS_NOBORDER, 0, N_("ＵＲＬ")},
    {IDC_JUMP, PushButton, N_("ジャンプ(&J)"), 241, 6, 51, 14,
     CS_DEFAULT | CS_DISABLED | CS_TABSTOP},
    {IDC_ADD, PushButton, N_("登録(&A)"), 241, 21, 51, 14, CS_TABSTOP},
    // An icon shows no text: its text names it and gives its access key.
    {IDC_HOME_PAGE, Icon, N_("ホームページを開く(&H)"), 7, 41, 20, 20, CS_NOTIFY, IDR_MAINFRAME,
     nullptr, N_("クリックするか Alt+H でホームページを開きます")},
    {IDC_STATIC, Label, "", 30, 43, 101, 8},
    {IDC_STATIC, Label, "", 30, 53, 103, 8},
    // The count shows up to 7 digits: its field and label were moved left for them.
    {IDC_STATIC, Label, N_("リスト総数"), 116, 52, 31, 8},
    {IDC_COUNT, Edit, nullptr, 151, 52, 33, 12, CS_READONLY | CS_RIGHT | CS_NOBORDER},
    {IDC_LIST_EDIT, PushButton, N_("リスト編集(&E)"), 241, 35, 51, 14, CS_TABSTOP},
    {IDC_SETTINGS, PushButton, N_("設定(&C)"), 191, 49, 50, 14, CS_TABSTOP},
    {ID_APP_EXIT, PushButton, N_("終了(&X)"), 241, 49, 51, 14, CS_TABSTOP},
};

} // namespace

// The one template that asks for a minimize box.
const DialogTemplate g_launcherTemplate = {
    .nID = IDD_LAUNCHER_DIALOG,
    .caption = "QUIVERMARK",
    .cx = 299,
    .cy = 71,
    .style = DS_MINIMIZEBOX | DS_APPWINDOW,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
