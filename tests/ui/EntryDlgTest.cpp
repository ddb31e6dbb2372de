/*
 * Drives the add and modify dialog through its real window and checks when OK can be pressed,
 * which texts are refused and what the dialog hands back. The fixture builds a store from a list
 * file with one entry, and open() makes a new dialog and fills in its store, mode and texts before
 * DoModal runs. Script steps then act on the open window, and the dialog's result members are read
 * after DoModal has returned. Add mode compares the texts with the store, while modify mode
 * accepts texts that are already taken.
 */
#include "dialogs/EntryDlg.h"
#include "res/Resource.h"
#include "tests/ListFile.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Works by keys, so the dialog sees the change as it would see a user's.
void clearField(QWidget* edit) {
    pressKey(edit, Qt::Key_A, Qt::ControlModifier);
    pressKey(edit, Qt::Key_Backspace);
}

const char* const MISSING = "入力されていない項目があります。\n入力してください。";

// A store holding one entry, read from the list file in a fresh folder.
class EntryDlgTest : public testing::Test {
protected:
    // The file has to exist before the store is built from it, so store is optional and filled
    // here instead of in the member list.
    EntryDlgTest() {
        writeFile(cwd.file("url.qvl"), listFile({{"Alpha", "http://alpha.example/"}}));
        store.emplace();
    }

    // OnOK is reached through the button; the tests of the completeness message call it
    // directly because the button rule never lets it be pressed with missing input.
    struct Dlg : CEntryDlg {
        using CEntryDlg::OnOK;
    };

    // Each dialog is for one use, as the callers run it.
    Dlg& open(const char* work, const char* title, const char* url) {
        // emplace() destroys the dialog of the previous call, so a reference from an earlier
        // open() must not be used after this.
        dlg.emplace();
        dlg->m_pStore = &*store;
        dlg->m_strWork = work;
        dlg->m_strTitle = title;
        dlg->m_strUrl = url;
        return *dlg;
    }

    // Members are destroyed in reverse order: the dialog goes before the store it points to, and
    // the store before its folder.
    TempCwd cwd;
    std::optional<CUrlStore> store;
    std::optional<Dlg> dlg;
};

TEST_F(EntryDlgTest, AddModeOpensWithCallerTextsAndOkDisabled) {
    open(WORK_ADD, "新しい項目", "http://");
    UiScript()
        .then([](QWidget* w) {
            EXPECT_EQ(windowCaption(w).toStdString(), "追加・修正");
            EXPECT_EQ(textBytes(control(w, IDC_WORK)), "追加作業");
            EXPECT_EQ(textBytes(control(w, IDC_ENTRY_TITLE)), "新しい項目");
            EXPECT_EQ(textBytes(control(w, IDC_ENTRY_URL)), "http://");
            EXPECT_TRUE(isEnabled(control(w, IDC_ADD_AT_END)));
            EXPECT_FALSE(isEnabled(control(w, IDOK)));
            EXPECT_FALSE(control(w, IDC_ADD_AT_END_FLAG)->isVisible());
            EXPECT_EQ(w->focusWidget(), control(w, IDC_ENTRY_TITLE));
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { EXPECT_EQ(dlg->DoModal(), IDCANCEL); });
}

TEST_F(EntryDlgTest, OkButtonFollowsEachChangeAndHttpPrefixAloneCountsAsEmpty) {
    open(WORK_ADD, "", "http://");
    UiScript()
        .then([](QWidget* w) {
            QWidget* title = control(w, IDC_ENTRY_TITLE);
            QWidget* url = control(w, IDC_ENTRY_URL);
            QWidget* ok = control(w, IDOK);
            typeText(title, "T");
            EXPECT_FALSE(isEnabled(ok)) << "URL still \"http://\"";
            typeText(url, " ");
            EXPECT_TRUE(isEnabled(ok)) << "\"http:// \" counts as entered";
            clearField(url);
            EXPECT_FALSE(isEnabled(ok)) << "empty URL";
            typeText(url, "x");
            EXPECT_TRUE(isEnabled(ok));
            clearField(title);
            EXPECT_FALSE(isEnabled(ok)) << "empty title";
            pressKey(w, Qt::Key_Escape);
        })
        .run([&] { dlg->DoModal(); });
}

TEST_F(EntryDlgTest, ModifyModeDisablesCheckBoxAndKeepsOkDisabledUntilAChange) {
    open(WORK_MODIFY, "Alpha", "http://alpha.example/");
    UiScript()
        .then([](QWidget* w) {
            EXPECT_EQ(textBytes(control(w, IDC_WORK)), "修正作業");
            EXPECT_FALSE(isEnabled(control(w, IDC_ADD_AT_END)));
            EXPECT_FALSE(isEnabled(control(w, IDOK)));
            // A change and its undoing leave the texts as they were: still accepted.
            QWidget* title = control(w, IDC_ENTRY_TITLE);
            // End drops any selection and moves the cursor last, so the title goes Alpha, Alphax,
            // Alpha.
            pressKey(title, Qt::Key_End);
            typeText(title, "x");
            pressKey(title, Qt::Key_Backspace);
            EXPECT_TRUE(isEnabled(control(w, IDOK)));
            click(control(w, IDOK));
        })
        .run([&] { EXPECT_EQ(dlg->DoModal(), IDOK); });
    EXPECT_EQ(dlg->m_strTitle, "Alpha");
    EXPECT_EQ(dlg->m_strUrl, "http://alpha.example/");
    EXPECT_EQ(dlg->m_strWork, WORK_MODIFY);
    // Modify mode leaves the flag empty, where add mode sets "true" or "false".
    EXPECT_EQ(dlg->m_strAddAtEnd, "");
}

TEST_F(EntryDlgTest, CompletenessMessageLeavesDialogOpen) {
    struct Case {
        const char* title;
        const char* url;
    };
    for (const Case& c : {Case{"", "http://a/"}, Case{"T", "http://"}, Case{"T", ""}}) {
        SCOPED_TRACE(testing::Message() << '"' << c.title << "\" \"" << c.url << '"');
        for (const char* work : {WORK_ADD, WORK_MODIFY}) {
            Dlg& d = open(work, c.title, c.url);
            UiScript()
                .then([&](QWidget* w) {
                    d.OnOK();
                    EXPECT_TRUE(w->isVisible());
                    EXPECT_EQ(textBytes(control(w, IDC_ENTRY_TITLE)), c.title);
                    pressKey(w, Qt::Key_Escape);
                })
                .then([](QWidget* box) {
                    EXPECT_EQ(messageText(box).toStdString(), MISSING);
                    EXPECT_EQ(windowCaption(box).toStdString(), "メッセージ");
                    answer(box, IDOK);
                })
                .run([&] { EXPECT_EQ(d.DoModal(), IDCANCEL); });
        }
    }
}

// The check sees the texts as typed: exact, case-sensitive, untrimmed, uncompleted.
TEST_F(EntryDlgTest, AddModeRefusesTakenTitleOrUrlNamingTheTitleFirst) {
    struct Case {
        const char* title;
        const char* url;
        const char* message; // empty: accepted
    };
    // The first three rows collide in both texts, the title alone and the URL alone. The last
    // three are near misses: lower case and no prefix, spaces and no final slash, full-width
    // letters and a trailing space.
    const Case cases[] = {
        {"Alpha", "http://alpha.example/",
         "そのタイトルとＵＲＬは存在します。\n入力しなおしてください。"},
        {"Alpha", "http://beta.example/", "そのタイトルは存在します。\n入力しなおしてください。"},
        {"Beta", "http://alpha.example/", "そのＵＲＬは存在します。\n入力しなおしてください。"},
        {"alpha", "alpha.example", ""},
        {" Alpha ", "http://alpha.example", ""},
        {"ＡＬＰＨＡ", "http://alpha.example/ ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.title << "\" \"" << c.url << '"');
        open(WORK_ADD, "", "");
        UiScript script;
        script.then([&](QWidget* w) {
            typeText(control(w, IDC_ENTRY_TITLE), QString::fromUtf8(c.title));
            typeText(control(w, IDC_ENTRY_URL), QString::fromUtf8(c.url));
            click(control(w, IDOK));
            if (*c.message) {
                EXPECT_TRUE(w->isVisible());
                pressKey(w, Qt::Key_Escape);
            }
        });
        // Only a refusal shows a message; an accepted row must not have a step waiting for a box
        // that never opens.
        if (*c.message)
            script.then([&](QWidget* box) {
                EXPECT_EQ(messageText(box).toStdString(), c.message);
                EXPECT_EQ(windowCaption(box).toStdString(), "メッセージ");
                answer(box, IDOK);
            });
        int result = 0;
        script.run([&] { result = dlg->DoModal(); });
        EXPECT_EQ(result, *c.message ? IDCANCEL : IDOK);
        if (result == IDOK) {
            EXPECT_EQ(dlg->m_strTitle, c.title);
            EXPECT_EQ(dlg->m_strUrl, c.url);
        }
    }
}

TEST_F(EntryDlgTest, AddAtEndFlagIsTheBoxAsItStoodAtTheSuccessfulOk) {
    for (bool bFinallyTicked : {true, false}) {
        SCOPED_TRACE(bFinallyTicked);
        open(WORK_ADD, "Alpha", "http://new.example/");
        UiScript()
            .then([&](QWidget* w) {
                QWidget* box = control(w, IDC_ADD_AT_END);
                typeText(control(w, IDC_ENTRY_URL), "x");
                // The box starts unticked. For true it is unticked at the refused OK and ticked by
                // the next click; for false it is ticked first and then cleared. The refused OK
                // thus sees the opposite of the final state, and a flag kept from it would fail.
                if (!bFinallyTicked)
                    click(box);
                click(control(w, IDOK)); // refused: the title is taken
                click(box);
                // "Alpha" becomes "Alpha2", which is not in the store, so the second OK succeeds.
                // The message step below answers the box raised by the first.
                typeText(control(w, IDC_ENTRY_TITLE), "2");
                click(control(w, IDOK));
            })
            .then([](QWidget* message) { answer(message, IDOK); })
            .run([&] { EXPECT_EQ(dlg->DoModal(), IDOK); });
        EXPECT_EQ(dlg->m_strAddAtEnd, bFinallyTicked ? "true" : "false");
        EXPECT_EQ(dlg->m_strTitle, "Alpha2");
    }
}

TEST_F(EntryDlgTest, ModifyModeAcceptsTakenTexts) {
    store->Append("Beta", "http://beta.example/");
    open(WORK_MODIFY, "Beta", "http://beta.example/");
    UiScript()
        .then([](QWidget* w) {
            QWidget* title = control(w, IDC_ENTRY_TITLE);
            clearField(title);
            typeText(title, "Alpha");
            click(control(w, IDOK));
        })
        .run([&] { EXPECT_EQ(dlg->DoModal(), IDOK); });
    EXPECT_EQ(dlg->m_strTitle, "Alpha");
    // Still the two entries from before: OK returns the texts and adds nothing to the store
    // itself.
    EXPECT_EQ(store->GetCount(), 2);
}

} // namespace
