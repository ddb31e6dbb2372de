// What a screen reader reads for each field of the four windows, and for the controls whose
// text or picture does not say what they do, through Qt's accessibility interfaces.

#include "res/Resource.h"
#include "tests/ui/ProbeDlg.h"
#include "tests/ui/driver/UiDriver.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One control a window must expose: its ID, the role to be announced, and the exact name, compared
// byte for byte as UTF-8.
struct FieldName {
    int nID;
    QAccessible::Role role;
    const char* name;
};

// One window with the fields checked in it. The window text also becomes the test's name once its
// spaces are erased, so it must stay unique and otherwise use only ASCII letters, digits or
// underscores.
struct WindowFields {
    const char* window;
    int nTemplate;
    std::vector<FieldName> fields;
};

// Empty on purpose: it only carries the WindowFields parameter, so covering another window means
// adding a row to the table below, not another test body.
class AccessibilityTest : public testing::TestWithParam<WindowFields> {};

// Builds the real template in a probe dialog and asks Qt for each control's accessible interface
// while the dialog is running, then compares role and name with the table.
TEST_P(AccessibilityTest, EveryFieldIsNamedAfterTheStaticTextBeforeIt) {
    const WindowFields& c = GetParam();
    CProbeDlg dlg(c.nTemplate);
    UiScript()
        .then([&](QWidget* w) {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(w);
            ASSERT_TRUE(window);
            for (const FieldName& field : c.fields) {
                // The same checks run for every row, so the control's ID is added to a failure
                // message to tell which field it was.
                SCOPED_TRACE(field.nID);
                QAccessibleInterface* item =
                    QAccessible::queryAccessibleInterface(control(w, field.nID));
                ASSERT_TRUE(item);
                EXPECT_EQ(item->role(), field.role);
                EXPECT_EQ(item->text(QAccessible::Name).toStdString(), field.name);
                // Reached from the window, as a screen reader walks it.
                EXPECT_GE(window->indexOfChild(item), 0);
            }
            // Escape ends the modal loop, which lets DoModal and with it the script return.
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

using enum QAccessible::Role;

// Names are written without the "&" of an access key: the find dialog's label "検索する語(&F)" is
// expected as "検索する語(F)". Edit fields carry the wording of a label, while check boxes, the picture
// and the two move buttons have wording of their own.
INSTANTIATE_TEST_SUITE_P(
    Windows, AccessibilityTest,
    testing::Values(WindowFields{"main window",
                                 IDD_LAUNCHER_DIALOG,
                                 {{IDC_TITLE_BOX, ComboBox, "タイトル"},
                                  {IDC_DISPLAY, EditableText, "ＵＲＬ"},
                                  {IDC_COUNT, EditableText, "リスト総数"},
                                  {IDC_HOME_PAGE, Graphic, "ホームページを開く(H)"}}},
                    WindowFields{"entry dialog",
                                 IDD_ENTRY_DIALOG,
                                 {{IDC_WORK, EditableText, "現在の作業は"},
                                  {IDC_ENTRY_TITLE, EditableText, "タイトル"},
                                  {IDC_ENTRY_URL, EditableText, "ＵＲＬ"},
                                  {IDC_ADD_AT_END, CheckBox, "リストの最後に追加"}}},
                    WindowFields{"settings",
                                 IDD_SETTINGS_DIALOG,
                                 {{IDC_BROWSER, EditableText, "ブラウザのファイル名"},
                                  {IDC_DATA_FILE, EditableText, "データファイル"},
                                  {IDC_HOME_PAGE_URL, EditableText, "ホームページ"},
                                  {IDC_STAY_RESIDENT, CheckBox, "常駐する(R)"},
                                  {IDC_SUMMON_KEY, EditableText, "呼び出しキー(K)"},
                                  {IDC_LEARN, CheckBox, "選んだものを覚える(L)"},
                                  {IDC_ICONS, CheckBox, "サイトのアイコンを表示する(I)"}}},
                    WindowFields{"list editor",
                                 IDD_LIST_EDIT_DIALOG,
                                 {{IDC_TITLE_LIST, List, "タイトル"},
                                  {IDC_LIST_URL, EditableText, "ＵＲＬ"},
                                  {IDC_LIST_COUNT, EditableText, "リスト総数"},
                                  {IDC_UP, Button, "上へ移動"},
                                  {IDC_DOWN, Button, "下へ移動"}}},
                    WindowFields{"find dialog",
                                 IDD_LIST_FIND_DIALOG,
                                 {{IDC_FIND_TEXT, EditableText, "検索する語(F)"}}}),
    [](const testing::TestParamInfo<WindowFields>& info) {
        // GoogleTest refuses spaces in a parameter's name, so "main window" becomes "mainwindow".
        std::string name = info.param.window;
        std::erase(name, ' ');
        return name;
    });

} // namespace
