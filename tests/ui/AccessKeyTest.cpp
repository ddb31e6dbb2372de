// Alt+letter is an access key only: it never types into a field or the title box, whether a
// control carries the letter or not, enabled or not.

#include "app/LauncherDlg.h"
#include "res/DialogTemplate.h"
#include "res/Resource.h"
#include "tests/DesktopLanguage.h"
#include "tests/ui/ListEditFixture.h"
#include "tests/ui/ProbeDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <cctype>
#include <map>

namespace {

using AccessKeyTest = ListEditFixture;

// Shift held as well still makes an access key, never a capital letter.
const Qt::KeyboardModifiers kAltKeys[] = {Qt::AltModifier, Qt::AltModifier | Qt::ShiftModifier};

// The issue as a user met it: in modify mode "登録(&A)" is disabled until an edit, so Alt+A
// typed "a" over the selected title, and a second Alt+A confirmed it.
TEST_F(AccessKeyTest, AltLettersInTheEntryDialogTypeNothing) {
    load(numbered(2));
    const std::string before = listBytes();
    UiScript script;
    script
        .then([](QWidget* w) {
            clickItem(control(w, IDC_TITLE_LIST), 0);
            click(control(w, IDC_MODIFY));
            click(control(w, IDOK));
        })
        .then([](QWidget* entry) {
            QWidget* title = control(entry, IDC_ENTRY_TITLE);
            QWidget* url = control(entry, IDC_ENTRY_URL);
            for (QWidget* field : {title, url}) {
                for (Qt::Key key : {Qt::Key_A, Qt::Key_Q}) {
                    for (const Qt::KeyboardModifiers modifiers : kAltKeys) {
                        SCOPED_TRACE(testing::Message()
                                     << "field " << field->objectName().toStdString() << ", "
                                     << (modifiers & Qt::ShiftModifier ? "Alt+Shift+" : "Alt+")
                                     << char(key));
                        pressKey(field, key, modifiers);
                        EXPECT_EQ(textBytes(title), "T01");
                        EXPECT_EQ(textBytes(url), "http://T01.example/");
                        EXPECT_FALSE(isEnabled(control(entry, IDOK)));
                    }
                }
            }
            // Once OK is enabled, Alt+A presses it.
            typeText(title, "x");
            pressKey(title, Qt::Key_A, Qt::AltModifier);
        });
    EXPECT_EQ(run(script), IDOK);
    EXPECT_EQ(storeTitles(), (QStringList{"T01x", "T02"}));
    EXPECT_NE(listBytes(), before);
}

// Alt+J with an empty title box: Jump is disabled, so the key reached the box and was typed.
TEST_F(AccessKeyTest, AltLettersInTheTitleBoxTypeNothing) {
    load(numbered(2));
    CLauncherDlg dlg;
    UiScript()
        .then([](QWidget* w) {
            QWidget* titleBox = control(w, IDC_TITLE_BOX);
            for (Qt::Key key : {Qt::Key_J, Qt::Key_Q}) {
                for (const Qt::KeyboardModifiers modifiers : kAltKeys) {
                    pressKey(titleBox, key, modifiers);
                    EXPECT_EQ(textBytes(titleBox), "")
                        << (modifiers & Qt::ShiftModifier ? "Alt+Shift+" : "Alt+") << char(key);
                    EXPECT_FALSE(isEnabled(control(w, IDC_JUMP)));
                }
            }
            typeText(titleBox, "T0");
            pressKey(titleBox, Qt::Key_Q, Qt::AltModifier);
            EXPECT_EQ(textBytes(titleBox), "T01");
            pressKey(titleBox, Qt::Key_A, Qt::AltModifier); // quick add, with the box's text
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* entry) {
            EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)), "");
            EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_URL)), "http://");
            pressKey(control(entry, IDC_ENTRY_TITLE), Qt::Key_A, Qt::AltModifier);
            EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)), "");
            pressKey(entry, Qt::Key_C, Qt::AltModifier); // "ｷｬﾝｾﾙ(&C)"
        })
        .run([&] { dlg.DoModal(); });
}

// "リスト編集(&E)" and "終了(&X)" each have a key of their own: Alt+E opens the list editor
// and Alt+X ends the program.
TEST_F(AccessKeyTest, AltEOpensTheListEditorAndAltXEndsTheMainWindow) {
    load(numbered(2));
    CLauncherDlg dlg;
    int result = 0;
    UiScript()
        .then([](QWidget* w) {
            EXPECT_EQ(textOf(control(w, ID_APP_EXIT)).toStdString(), "終了(&X)");
            pressKey(control(w, IDC_TITLE_BOX), Qt::Key_E, Qt::AltModifier);
        })
        .then([](QWidget* editor) {
            EXPECT_EQ(windowCaption(editor).toStdString(), "リスト編集");
            pressKey(editor, Qt::Key_Escape);
        })
        .then([](QWidget* w) {
            // The offscreen platform gives the window back no activation when the editor
            // closes, as a window manager does; shortcuts need it.
            w->activateWindow();
            settle();
            pressKey(control(w, IDC_TITLE_BOX), Qt::Key_X, Qt::AltModifier);
        })
        .run([&] { result = dlg.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
}

// No two controls of a window share an access letter: the second would never be reached. In
// Japanese and in each translation, whose letters are its own.
TEST(AccessKeys, EachWindowsLettersAreItsOwn) {
    for (const char* language : {"", "en"}) {
        const DesktopLanguage desktop(language);
        for (const int nTemplate : {IDD_LAUNCHER_DIALOG, IDD_ENTRY_DIALOG, IDD_SETTINGS_DIALOG,
                                    IDD_LIST_EDIT_DIALOG, IDD_LIST_FIND_DIALOG}) {
            std::map<char, std::string> owners;
            for (const ControlTemplate& row : GetDialogTemplate(nTemplate)->controls) {
                const char* text = row.text ? Tr(row.text) : nullptr;
                const char* mark = text ? std::strchr(text, '&') : nullptr;
                if (!mark || !mark[1])
                    continue;
                const char letter = static_cast<char>(std::toupper(mark[1]));
                EXPECT_TRUE(owners.emplace(letter, text).second)
                    << language << " window " << nTemplate << ": " << text << " and "
                    << owners[letter];
            }
        }
    }
}

// The find dialog's label shows its access letter underlined, not a raw "&", and the letter
// takes the focus to the field after it.
TEST(AccessKeys, TheFindDialogsLabelMovesTheFocusToItsField) {
    CProbeDlg dlg(IDD_LIST_FIND_DIALOG);
    UiScript()
        .then([](QWidget* w) {
            auto* name = qobject_cast<QLabel*>(label(w, "検索する語(&F)"));
            ASSERT_TRUE(name);
            QLabel shown("検索する語(F)");
            shown.setFont(name->font());
            EXPECT_EQ(name->sizeHint().width(), shown.sizeHint().width());

            control(w, IDCANCEL)->setFocus();
            pressKey(w, Qt::Key_F, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), control(w, IDC_FIND_TEXT));
            EXPECT_EQ(textOf(control(w, IDC_FIND_TEXT)), "");
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg.DoModal(); });
}

} // namespace
