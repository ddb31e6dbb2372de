/*
 * Lays out the settings dialog: the browser and the data file are shown in read-only fields with
 * buttons beside them to choose, while the home page is typed into its field.
 */
#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

// The read-only fields are tab stops here, unlike those of the main window, so the keyboard can
// reach them. The default button is the first 参照, not OK.
const ControlTemplate kControls[] = {
    {IDC_STATIC, Label, "ブラウザのファイル名", 7, 7, 162, 8},
    {IDC_BROWSER, Edit, nullptr, 7, 17, 173, 14, CS_READONLY | CS_NOBORDER | CS_TABSTOP},
    {IDC_BROWSE_BROWSER, PushButton, "参照(&B)", 190, 19, 50, 14, CS_DEFAULT | CS_TABSTOP},
    // Widened for a way back to the desktop's default browser and for the home page.
    {IDC_NO_BROWSER, PushButton, "なし(&N)", 244, 19, 50, 14, CS_TABSTOP, 0, nullptr,
     "ブラウザを指定せず、デスクトップの既定のブラウザで開きます"},
    {IDC_STATIC, Label, "データファイル", 7, 34, 173, 8},
    {IDC_DATA_FILE, Edit, nullptr, 8, 46, 179, 12, CS_READONLY | CS_NOBORDER | CS_TABSTOP},
    {IDC_BROWSE_DATA_FILE, PushButton, "参照(&F)", 190, 44, 50, 14, CS_TABSTOP},
    {IDC_STATIC, Label, "ホームページ", 7, 62, 173, 8},
    {IDC_HOME_PAGE_URL, Edit, nullptr, 7, 72, 233, 12, CS_TABSTOP},
    {IDOK, PushButton, "OK", 244, 71, 50, 14, CS_TABSTOP},
};

} // namespace

// The lower right button ends at 294 and 85, which leaves a margin of 7 on both sides.
const DialogTemplate g_settingsTemplate = {
    .nID = IDD_SETTINGS_DIALOG,
    .caption = "設定",
    .cx = 301,
    .cy = 92,
    .style = 0,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
