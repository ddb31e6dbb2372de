// Dialogs from templates: their controls, the keys that end them, data exchange and the
// dispatcher around handlers.

#include "os/FileException.h"
#include "res/DialogTemplate.h"
#include "res/Resource.h"
#include "tests/ui/ProbeDlg.h"
#include "tests/ui/driver/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Names the exact Qt class a control kind must be built as. The result is compared as a string
// with className(), so a subclass does not pass for its base: a QListWidget is also a QListView,
// yet CheckListBox and ListBox stay apart. Label and Icon share the QLabel return after the
// switch.
const char* ExpectedClass(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::KeyField:
        return "QLineEdit";
    case ControlKind::PushButton:
        return "QPushButton";
    case ControlKind::CheckBox:
        return "QCheckBox";
    case ControlKind::ComboBox:
        return "QComboBox";
    case ControlKind::ListBox:
        return "QListView";
    case ControlKind::CheckListBox:
        return "QListWidget";
    case ControlKind::GroupBox:
        return "QGroupBox";
    case ControlKind::Label:
    case ControlKind::Icon:
        break;
    }
    return "QLabel";
}

// The template's tab stops, in the order Tab visits them from the first.
std::vector<int> TabOrder(QWidget* window, const DialogTemplate& dialogTemplate) {
    std::vector<int> order;
    QWidget* first = nullptr;
    for (const ControlTemplate& row : dialogTemplate.controls) {
        if ((row.style & CS_TABSTOP) && !first)
            first = control(window, row.nID);
    }
    QWidget* widget = first;
    // The focus chain is a ring, so testing after each step counts the starting control once and
    // stops on coming back to it.
    do {
        // The chain can also hold the window itself and the inner widgets of composite controls;
        // only direct children that take the focus by Tab and by click are kept. Their object name
        // is read as the control's ID in decimal.
        if (widget->parentWidget() == window && widget->focusPolicy() == Qt::StrongFocus)
            order.push_back(widget->objectName().toInt());
        widget = widget->nextInFocusChain();
    } while (widget != first);
    return order;
}

class TemplateTest : public testing::TestWithParam<int> {};

// The template is the expected side and the live window the actual one. The checks run in a step
// while DoModal is running, since isVisible() is true only for controls of a shown window.
TEST_P(TemplateTest, ControlsStatesAndTabOrderFollowTheTemplate) {
    const DialogTemplate& dialogTemplate = *GetDialogTemplate(GetParam());
    CProbeDlg dlg(GetParam());
    UiScript()
        .then([&](QWidget* w) {
            EXPECT_EQ(windowCaption(w).toStdString(), dialogTemplate.caption);
            EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint),
                      (dialogTemplate.style & DS_MINIMIZEBOX) != 0);
            std::vector<int> tabStops;
            QWidget* firstTabStop = nullptr;
            for (const ControlTemplate& row : dialogTemplate.controls) {
                // IDC_STATIC is by convention shared by controls that need no ID of their own, so
                // it cannot pick out one row's widget.
                if (row.nID == IDC_STATIC)
                    continue;
                SCOPED_TRACE(row.nID);
                QWidget* c = control(w, row.nID);
                ASSERT_TRUE(c);
                EXPECT_STREQ(c->metaObject()->className(), ExpectedClass(row.kind));
                EXPECT_EQ(c->isEnabled(), !(row.style & CS_DISABLED));
                EXPECT_EQ(c->isVisible(), !(row.style & CS_HIDDEN));
                if (auto* edit = qobject_cast<QLineEdit*>(c)) {
                    EXPECT_EQ(edit->isReadOnly(), (row.style & CS_READONLY) != 0);
                    EXPECT_EQ(edit->hasFrame(), !(row.style & CS_NOBORDER));
                    EXPECT_EQ(edit->alignment().testFlag(Qt::AlignRight),
                              (row.style & CS_RIGHT) != 0);
                }
                if (auto* button = qobject_cast<QPushButton*>(c)) {
                    EXPECT_EQ(button->isDefault(), (row.style & CS_DEFAULT) != 0);
                    // Qt turns autoDefault on for push buttons in a QDialog, which would let the
                    // default move with the focus; it must be off for CS_DEFAULT to decide alone.
                    EXPECT_FALSE(button->autoDefault());
                }
                if (row.style & CS_TABSTOP) {
                    tabStops.push_back(row.nID);
                    // A disabled tab stop keeps its place in tabStops but cannot take the focus,
                    // so the opening focus is expected on the first enabled one.
                    if (!firstTabStop && c->isEnabled())
                        firstTabStop = c;
                }
            }
            EXPECT_EQ(TabOrder(w, dialogTemplate), tabStops);
            EXPECT_EQ(QApplication::focusWidget(), firstTabStop);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { EXPECT_EQ(dlg.DoModal(), IDCANCEL); });
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateTest,
                         testing::Values(IDD_LAUNCHER_DIALOG, IDD_ENTRY_DIALOG, IDD_SETTINGS_DIALOG,
                                         IDD_LIST_EDIT_DIALOG, IDD_FIRST_START_DIALOG));

TEST(DialogTemplateTest, MainWindowIsAWindowOfItsOwnWithTheIconAndTheCountRightAligned) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    UiScript()
        .then([&](QWidget* w) {
            EXPECT_EQ(w->windowType(), Qt::Window);
            auto* icon = qobject_cast<QLabel*>(control(w, IDC_HOME_PAGE));
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

// One press of Enter and its outcome. Rows that leave events out expect none, which proves that
// the listened-for click on IDC_JUMP did not happen.
struct EnterCase {
    const char* name;
    int nTemplate;
    int nFocus;  // the control given the focus before Enter
    int nEnable; // a control enabled first, or 0
    int nResult; // 0: the dialog stays open
    std::vector<std::string> events = {};
};

class EnterTest : public testing::TestWithParam<EnterCase> {};

TEST_P(EnterTest, EnterPressesTheFocusedButtonElseTheEnabledDefault) {
    const EnterCase& c = GetParam();
    CProbeDlg dlg(c.nTemplate);
    dlg.Listen(IDC_JUMP, BN_CLICKED);
    UiScript()
        .then([&](QWidget* w) {
            // Enabling IDC_JUMP gives the launcher an active default button; with the focus on
            // IDC_ADD this shows that Enter goes to the focused button and not to the default.
            if (c.nEnable)
                dlg.GetDlgItem(c.nEnable)->EnableWindow(true);
            control(w, c.nFocus)->setFocus();
            pressKey(w, Qt::Key_Return);
            EXPECT_EQ(w->isVisible(), c.nResult == 0);
            // A dialog that Enter left open needs Escape, or DoModal would not return. For
            // EnabledDefaultFromTheTitleBox, Enter records BN_CLICKED, the window stays visible,
            // nResult is 0, and the check on DoModal therefore expects IDCANCEL.
            if (w->isVisible())
                pressKey(w, Qt::Key_Escape);
        })
        .run([&] { EXPECT_EQ(dlg.DoModal(), c.nResult ? c.nResult : IDCANCEL); });
    EXPECT_EQ(dlg.m_events, c.events);
}

// The lambda at the end turns each name into part of a test name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterTest,
    testing::Values(
        EnterCase{"DefaultCancelFromTheList", IDD_LIST_EDIT_DIALOG, IDC_TITLE_LIST, 0, IDCANCEL},
        EnterCase{"FocusedOkOverTheDefault", IDD_SETTINGS_DIALOG, IDOK, 0, IDOK},
        EnterCase{"FocusedCancel", IDD_ENTRY_DIALOG, IDCANCEL, 0, IDCANCEL},
        EnterCase{"DisabledDefaultDoesNothing", IDD_ENTRY_DIALOG, IDC_ENTRY_TITLE, 0, 0},
        EnterCase{"EnabledDefaultFromTheTitleBox",
                  IDD_LAUNCHER_DIALOG,
                  IDC_TITLE_BOX,
                  IDC_JUMP,
                  0,
                  {"BN_CLICKED"}},
        // Add has no handler here; Jump, the default, must not run.
        EnterCase{"FocusedButtonNotTheDefault", IDD_LAUNCHER_DIALOG, IDC_ADD, IDC_JUMP, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class CancelTest : public testing::TestWithParam<std::function<void(QWidget*)>> {};

TEST_P(CancelTest, EndsTheDialogThroughOnCancel) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    UiScript().then(GetParam()).run([&] { EXPECT_EQ(dlg.DoModal(), IDCANCEL); });
    // Exactly one: a way out that bypassed the cancel handler would leave 0, and one that went
    // through it again while closing would give 2.
    EXPECT_EQ(dlg.m_nCancel, 1);
}

INSTANTIATE_TEST_SUITE_P(EscapeCloseBoxAndExit, CancelTest,
                         testing::Values([](QWidget* w) { pressKey(w, Qt::Key_Escape); },
                                         [](QWidget* w) { w->close(); },
                                         [](QWidget* w) { click(control(w, ID_APP_EXIT)); }));

TEST(DialogKeysTest, OkButtonReadsTheControlsAndEndsWithOk) {
    CProbeDlg dlg(IDD_SETTINGS_DIALOG);
    CString browser = "/usr/bin/old";
    // The one lambda serves both directions: the opening exchange puts browser into the control,
    // and the one made by OK reads the control back.
    dlg.m_exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_BROWSER, browser); };
    UiScript()
        .then([&](QWidget* w) {
            EXPECT_EQ(textOf(control(w, IDC_BROWSER)), "/usr/bin/old");
            dlg.GetDlgItem(IDC_BROWSER)->SetWindowText("/usr/bin/new");
            click(control(w, IDOK));
        })
        .run([&] { EXPECT_EQ(dlg.DoModal(), IDOK); });
    EXPECT_EQ(dlg.m_nOK, 1);
    EXPECT_EQ(browser, CString("/usr/bin/new"));
}

TEST(DataExchangeTest, WritesAndReadsMembersWithNotificationsHeldBack) {
    CProbeDlg dlg(IDD_ENTRY_DIALOG);
    CString title = "タイトル";
    // The length covers two bytes that are not valid UTF-8, ten plain characters and the literal's
    // closing zero byte: 2 + 10 + 1 = 13. A round trip through Qt text alone would lose the first
    // two.
    CString url("\xff\xfe not UTF-8", 13);
    int number = -42;
    CButton check;
    dlg.m_exchange = [&](CDataExchange* pDX) {
        DDX_Control(pDX, IDC_ADD_AT_END, check);
        DDX_Text(pDX, IDC_ENTRY_TITLE, title);
        DDX_Text(pDX, IDC_ENTRY_URL, url);
        DDX_Text(pDX, IDC_WORK, number);
    };
    dlg.Listen(IDC_ENTRY_TITLE, EN_CHANGE);
    dlg.Listen(IDC_ENTRY_URL, EN_CHANGE);
    UiScript()
        .then([&](QWidget* w) {
            EXPECT_TRUE(dlg.m_events.empty()) << "the opening exchange raised notifications";
            EXPECT_EQ(textOf(control(w, IDC_ENTRY_TITLE)), "タイトル");
            EXPECT_EQ(textOf(control(w, IDC_WORK)), "-42");
            EXPECT_EQ(check.GetWidget(), control(w, IDC_ADD_AT_END));

            title = "changed";
            number = 7;
            dlg.UpdateData(false);
            EXPECT_TRUE(dlg.m_events.empty());

            typeText(control(w, IDC_ENTRY_TITLE), "!");
            dlg.GetDlgItem(IDC_ENTRY_URL)->SetWindowText("set by the program");
            // Outside an exchange both kinds of change notify: one event for the typed "!", one
            // for the text set by the program.
            EXPECT_EQ(dlg.m_events, (std::vector<std::string>{"EN_CHANGE", "EN_CHANGE"}));

            dlg.GetDlgItem(IDC_ENTRY_URL)->SetWindowText(CString("\xff\xfe not UTF-8", 13));
            EXPECT_TRUE(dlg.UpdateData(true));
            EXPECT_EQ(title, CString("changed!"));
            EXPECT_EQ(url, CString("\xff\xfe not UTF-8", 13));
            EXPECT_EQ(number, 7);

            // Text that is no number makes UpdateData fail and leaves the member at its last good
            // value, 7.
            dlg.GetDlgItem(IDC_WORK)->SetWindowText("seven");
            EXPECT_FALSE(dlg.UpdateData(true));
            EXPECT_EQ(number, 7);
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    EXPECT_EQ(check.GetWidget(), nullptr) << "a bound member outlived its window";
}

TEST(DispatcherTest, FileErrorEscapingAHandlerIsShownAndEndsOnlyThatCommand) {
    const CFileException error(CFileException::accessDenied, 13, "/tmp/url.qvl");
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_ADD, BN_CLICKED);
    // The error leaves the handler uncaught, so the dispatcher around it has to catch it, show it
    // and let the dialog go on.
    dlg.m_onClicked = [&] { throw error; };
    UiScript()
        .then([&](QWidget* w) {
            click(control(w, IDC_ADD));
            EXPECT_TRUE(w->isVisible());
            // A second click proves that the first error left the handler connected; it raises a
            // second message, hence the two box steps below.
            click(control(w, IDC_ADD));
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* box) {
            EXPECT_EQ(windowCaption(box), "メッセージ");
            EXPECT_EQ(messageText(box), "ファイル \"/tmp/url.qvl\" : アクセスが拒否されました。");
            EXPECT_EQ(qobject_cast<QMessageBox*>(box)->icon(), QMessageBox::Warning);
            answer(box, IDOK);
        })
        .then([&](QWidget* box) { answer(box, IDOK); })
        .run([&] { EXPECT_EQ(dlg.DoModal(), IDCANCEL); });
    EXPECT_EQ(dlg.m_events, (std::vector<std::string>{"BN_CLICKED", "BN_CLICKED"}));
}

// The second click of a double-click is not a click of its own.
TEST(DialogTest, StaticIconReportsClicksAndADoubleClickOnce) {
    CProbeDlg dlg(IDD_LAUNCHER_DIALOG);
    dlg.Listen(IDC_HOME_PAGE, STN_CLICKED);
    std::vector<size_t> counts;
    UiScript()
        .then([&](QWidget* w) {
            click(control(w, IDC_HOME_PAGE));
            counts.push_back(dlg.m_events.size());
            doubleClick(control(w, IDC_HOME_PAGE));
            counts.push_back(dlg.m_events.size());
            click(control(w, IDC_HOME_PAGE));
            counts.push_back(dlg.m_events.size());
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
    // Running totals: the click gives 1, the double-click adds one for 2, the last click gives 3.
    // Counting the double-click twice would give 1, 3, 4, and a suppression that lasted too long
    // would lose the last click.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(dlg.m_events, std::vector<std::string>(3, "STN_CLICKED"));
}

} // namespace
