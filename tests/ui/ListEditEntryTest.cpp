/*
 * Checks adding and modifying entries through the editor's entry dialog, from the texts it offers
 * to what reaches the list, the store and the file. The first step works the editor; its click on
 * Add, Modify or a line blocks while a later step fills in the entry dialog, and the checks after
 * the click see the outcome. A confirmed dialog refills the list and drops the selection, while a
 * cancelled one leaves both alone. Closing the editor with unsaved changes needs one more step for
 * the question.
 */
#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <gtest/gtest.h>

namespace {

using ListEditEntryTest = ListEditFixture;

// What a confirmed add or modify leaves: the list refilled, nothing selected, Save enabled.
void expectRefilled(QWidget* w, const Entries& entries) {
    // Call this after the click that opened the entry dialog has returned, since the store and
    // list are updated when that dialog is confirmed.
    QWidget* list = control(w, IDC_TITLE_LIST);
    EXPECT_EQ(items(list), titlesOf(entries));
    EXPECT_EQ(currentRow(list), -1);
    EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "");
    EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), std::to_string(entries.size()));
    EXPECT_TRUE(isEnabled(control(w, IDC_SAVE)));
    // These act on the selected row, and refilling leaves none selected.
    for (int id : {IDC_UP, IDC_DOWN, IDC_MODIFY, IDC_DELETE})
        EXPECT_FALSE(isEnabled(control(w, id))) << "control " << id;
}

TEST_F(ListEditEntryTest, AddOpensEmptyAndPutsTheCompletedEntryAtHeadOrTail) {
    for (bool bAtEnd : {false, true}) {
        SCOPED_TRACE(bAtEnd ? "at the end" : "at the head");
        load(numbered(2));
        Entries expected = numbered(2);
        const std::pair<std::string, std::string> added{"New", "http://new.example/"};
        // The head is the default place; the tail needs the box ticked in the entry dialog.
        expected.insert(bAtEnd ? expected.end() : expected.begin(), added);
        UiScript script;
        script
            .then([&](QWidget* w) {
                // A line is selected beforehand to show that the new entry goes to an end of the
                // list, not next to the selection, and that the selection is cleared afterwards.
                clickItem(control(w, IDC_TITLE_LIST), 1);
                click(control(w, IDC_LIST_ADD));
                expectRefilled(w, expected);
                EXPECT_EQ(storeEntries(), expected);
                click(control(w, IDCANCEL));
            })
            .then([&](QWidget* entry) {
                EXPECT_EQ(textBytes(control(entry, IDC_WORK)), "追加作業");
                EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)), "");
                EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_URL)), "http://");
                EXPECT_TRUE(isEnabled(control(entry, IDC_ADD_AT_END)));
                typeText(control(entry, IDC_ENTRY_TITLE), "New");
                typeText(control(entry, IDC_ENTRY_URL), "new.example");
                if (bAtEnd)
                    click(control(entry, IDC_ADD_AT_END));
                click(control(entry, IDOK));
            })
            .then([](QWidget* question) { answer(question, IDYES); });
        run(script);
        // The editor was cancelled, but Yes to the question wrote the added entry.
        EXPECT_EQ(readFile(cwd.file("url.qvl")), listFile(expected));
    }
}

// The stored texts are trimmed for the dialog, and an empty URL is offered as "http://".
TEST_F(ListEditEntryTest, ModifyByButtonOrDoubleClickChangesTheEntryInPlace) {
    for (bool bDoubleClick : {false, true}) {
        SCOPED_TRACE(bDoubleClick ? "double-click" : "button");
        // The middle entry has blanks and a tab around its title and no URL, so this one line
        // covers both the trimming and the offered prefix.
        load({{"First", "http://first/"}, {" \tPadded  ", ""}, {"Last", "http://last/"}});
        const Entries expected = {{"First", "http://first/"},
                                  {"Padded", "http://padded.example/"},
                                  {"Last", "http://last/"}};
        UiScript script;
        script
            .then([&](QWidget* w) {
                QWidget* list = control(w, IDC_TITLE_LIST);
                if (bDoubleClick) {
                    // Selects the line and opens the entry dialog in one go, with the same result
                    // as the button.
                    doubleClickItem(list, 1);
                } else {
                    clickItem(list, 1);
                    click(control(w, IDC_MODIFY));
                }
                expectRefilled(w, expected);
                EXPECT_EQ(storeEntries(), expected);
                pressKey(w, Qt::Key_Escape);
            })
            .then([](QWidget* entry) {
                EXPECT_EQ(textBytes(control(entry, IDC_WORK)), "修正作業");
                EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)), "Padded");
                EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_URL)), "http://");
                // Modifying keeps the entry at its row, so a choice of place has no meaning here.
                EXPECT_FALSE(isEnabled(control(entry, IDC_ADD_AT_END)));
                typeText(control(entry, IDC_ENTRY_URL), "padded.example");
                click(control(entry, IDOK));
            })
            .then([](QWidget* question) { answer(question, IDNO); });
        run(script);
        // The stored title has its blanks again and the URL is empty: trimming happens in the
        // dialog and reaches the file only through a save.
        EXPECT_EQ(
            storeEntries(),
            (Entries{{"First", "http://first/"}, {" \tPadded  ", ""}, {"Last", "http://last/"}}))
            << "No reads the file again";
    }
}

// Only the title is edited: the megabyte URL goes back to the file byte for byte.
TEST_F(ListEditEntryTest, ModifyingTheTitleKeepsALongUrlWhole) {
    // 20 leading bytes, 1,048,576 letters, three bytes for the kana and one for the slash make
    // 1,048,600. The kana and slash at the very end would be lost or damaged first if the text
    // were cut.
    const std::string url = "http://long.example/" + std::string(1 << 20, 'a') + "あ/";
    load({{"T01", url}});
    UiScript script;
    script
        .then([](QWidget* w) {
            clickItem(control(w, IDC_TITLE_LIST), 0);
            click(control(w, IDC_MODIFY));
            click(control(w, IDOK));
        })
        .then([&](QWidget* entry) {
            // Sizes are compared here, and a plain bool at the end, so that a failure does not
            // print a megabyte of text.
            EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_URL)).size(), url.size());
            replaceText(control(entry, IDC_ENTRY_TITLE), "Renamed");
            click(control(entry, IDOK));
        });
    run(script);
    EXPECT_EQ(readFile(cwd.file("url.qvl")) == listFile({{"Renamed", url}}), true);
}

// Titles need not be unique when an entry is edited by hand: both end up as T01 and differ in
// their URLs alone.
TEST_F(ListEditEntryTest, ModifyAcceptsAnotherEntrysTitle) {
    load(numbered(2));
    UiScript script;
    script
        .then([](QWidget* w) {
            clickItem(control(w, IDC_TITLE_LIST), 1);
            click(control(w, IDC_MODIFY));
            click(control(w, IDOK));
        })
        .then([](QWidget* entry) {
            replaceText(control(entry, IDC_ENTRY_TITLE), "T01");
            click(control(entry, IDOK));
        });
    run(script);
    EXPECT_EQ(storeEntries(),
              (Entries{{"T01", "http://T01.example/"}, {"T01", "http://T02.example/"}}));
}

// Only a title that begins with "mailto:" in this letter case is marked, and only once, so
// that modifying an e-mail entry does not lengthen its title.
TEST_F(ListEditEntryTest, EmailTitleIsMarkedOnce) {
    load(Entries{});
    UiScript script;
    script
        .then([](QWidget* w) {
            // Both entries go to the head, so the second pushes the first down to row 1, which is
            // the row modified below.
            click(control(w, IDC_LIST_ADD));
            click(control(w, IDC_LIST_ADD));
            clickItem(control(w, IDC_TITLE_LIST), 1);
            click(control(w, IDC_MODIFY));
            click(control(w, IDOK));
        })
        .then([](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "mailto:bob");
            replaceText(control(entry, IDC_ENTRY_URL), "bob@example.com");
            click(control(entry, IDOK));
        })
        .then([](QWidget* entry) {
            // In capitals the title stays unmarked, yet its URL gains the "mailto:" prefix all the
            // same.
            typeText(control(entry, IDC_ENTRY_TITLE), "MAILTO:ann");
            replaceText(control(entry, IDC_ENTRY_URL), "ann@example.com");
            click(control(entry, IDOK));
        })
        .then([](QWidget* entry) {
            // The mark was added when the entry was first confirmed and is now part of the stored
            // title. Confirming again must not append a second one.
            EXPECT_EQ(textBytes(control(entry, IDC_ENTRY_TITLE)), "mailto:bob (E-mail Address)");
            replaceText(control(entry, IDC_ENTRY_URL), "bob@example.org");
            click(control(entry, IDOK));
        });
    run(script);
    EXPECT_EQ(storeEntries(), (Entries{{"MAILTO:ann", "mailto:ann@example.com"},
                                       {"mailto:bob (E-mail Address)", "mailto:bob@example.org"}}));
}

TEST_F(ListEditEntryTest, CancelledEntryDialogChangesNothing) {
    load(numbered(3));
    UiScript script;
    script
        .then([](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 1);
            click(control(w, IDC_MODIFY));
            click(control(w, IDC_LIST_ADD));
            EXPECT_EQ(items(list), titlesOf(numbered(3)));
            EXPECT_EQ(currentRow(list), 1);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "http://T02.example/");
            EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
            EXPECT_TRUE(isEnabled(control(w, IDC_MODIFY)));
            pressKey(w, Qt::Key_Escape); // no question: nothing changed
        })
        .then([](QWidget* entry) {
            // Text is typed before leaving, so that there is something to discard. This dialog is
            // left with Escape and the next with its Cancel button; both must count as no change.
            typeText(control(entry, IDC_ENTRY_TITLE), "changed");
            pressKey(entry, Qt::Key_Escape);
        })
        .then([](QWidget* entry) {
            typeText(control(entry, IDC_ENTRY_TITLE), "New");
            click(control(entry, IDCANCEL));
        });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(storeEntries(), numbered(3));
}

} // namespace
