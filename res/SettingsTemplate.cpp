#include "res/Resource.h"
#include "res/Templates.h"

namespace {

using enum ControlKind;

const ControlTemplate kControls[] = {
    {IDC_STATIC, Label, N_("ブラウザのファイル名"), 7, 7, 162, 8},
    {IDC_BROWSER, Edit, nullptr, 7, 17, 173, 14, CS_READONLY | CS_NOBORDER | CS_TABSTOP},
    {IDC_BROWSE_BROWSER, PushButton, N_("参照(&B)"), 190, 19, 50, 14, CS_DEFAULT | CS_TABSTOP},
    // Widened for a way back to the desktop's default browser and for the home page.
    {IDC_NO_BROWSER, PushButton, N_("なし(&N)"), 244, 19, 50, 14, CS_TABSTOP, 0, nullptr,
     N_("ブラウザを指定せず、デスクトップの既定のブラウザで開きます")},
    {IDC_STATIC, Label, N_("データファイル"), 7, 34, 173, 8},
    {IDC_DATA_FILE, Edit, nullptr, 8, 46, 179, 12, CS_READONLY | CS_NOBORDER | CS_TABSTOP},
    {IDC_BROWSE_DATA_FILE, PushButton, N_("参照(&F)"), 190, 44, 50, 14, CS_TABSTOP},
    {IDC_STATIC, Label, N_("ホームページ"), 7, 62, 173, 8},
    {IDC_HOME_PAGE_URL, Edit, nullptr, 7, 72, 233, 12, CS_TABSTOP},
    // The user's own settings, kept apart from the list's folder, which may be shared.
    {IDC_STATIC, GroupBox, N_("ユーザーごとの設定"), 7, 90, 287, 145},
    {IDC_STAY_RESIDENT, CheckBox, N_("常駐する(&R)"), 14, 102, 150, 10, CS_TABSTOP, 0, nullptr,
     N_("終了してもウィンドウを隠すだけにして、すぐに呼び出せるようにします。"
        "終わるときはトレイのメニューの「終了」か quivermark --quit で")},
    {IDC_STATIC, Label, N_("呼び出しキー(&K)"), 14, 117, 56, 8},
    {IDC_SUMMON_KEY, KeyField, nullptr, 72, 115, 110, 12, CS_TABSTOP, 0, nullptr,
     N_("ここでキーを押すと、どこからでもそのキーでウィンドウを呼び出せます。"
        "Backspace で消します")},
    // Where the desktop keeps its keys to itself: said here, the how in its tooltip.
    {IDC_SUMMON_KEY_HELP, Label, "", 186, 117, 104, 8},
    {IDC_LEARN, CheckBox, N_("選んだものを覚える(&L)"), 14, 132, 200, 10, CS_TABSTOP, 0, nullptr,
     N_("検索リストで選んだブックマークを覚えて、同じ語を入力したときに先に並べます")},
    {IDC_ICONS, CheckBox, N_("サイトのアイコンを表示する(&I)"), 14, 146, 200, 10, CS_TABSTOP, 0,
     nullptr, N_("ブラウザが覚えているサイトのアイコンを、ブックマークのタイトルの前に表示します")},
    {IDC_STATIC, Label, N_("検索リストで、ブラウザのブックマークも探す(&W)"), 14, 161, 273, 8},
    {IDC_SEARCH_BROWSERS, CheckListBox, nullptr, 14, 171, 273, 40, CS_TABSTOP, 0, nullptr,
     N_("印を付けたプロファイルのブックマークを、ブラウザにあるまま検索リストに並べます")},
    {IDC_BROWSERS_PROBLEM, Label, "", 14, 213, 273, 18},
    {IDOK, PushButton, N_("OK"), 244, 71, 50, 14, CS_TABSTOP},
};

} // namespace

const DialogTemplate g_settingsTemplate = {
    .nID = IDD_SETTINGS_DIALOG,
    .caption = N_("設定"),
    .cx = 301,
    .cy = 240,
    .style = 0,
    .fontFace = "ＭＳ Ｐゴシック",
    .nPointSize = 9,
    .controls = kControls,
};
