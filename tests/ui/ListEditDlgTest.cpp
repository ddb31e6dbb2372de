/*
 * Drives the list editor dialog through its controls and checks the lines it shows, the store
 * behind them and the bytes of the list file. A test loads a list, queues steps in a UiScript and
 * calls run, which returns the button code the editor closed with. Steps start in the order in
 * which windows come up: a click or key that opens a box does not return until later steps have
 * answered that box, and then the earlier step goes on with its own checks. The number and order
 * of steps must therefore match the boxes the editor raises.
 */
#include "res/Resource.h"
#include "tests/ui/ListEditFixture.h"

#include <QKeySequence>
#include <QRect>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const SAVE_QUESTION = "リストが変更されています。保存しますか？";

using ListEditDlgTest = ListEditFixture;

// The ids share one source line in a failure report, so the id is added to the message. EXPECT
// rather than ASSERT lets the remaining ids be checked after a mismatch.
void expectEnabled(QWidget* w, std::initializer_list<int> ids, bool bEnabled) {
    for (int id : ids)
        EXPECT_EQ(isEnabled(control(w, id)), bEnabled) << "control " << id;
}

// Moving, modifying and deleting need a selected row and Save needs a change, so those five
// buttons start disabled whether the list has lines or not.
TEST_F(ListEditDlgTest, OpensWithStoreOrderNothingSelectedAndEditingButtonsDisabled) {
    // Sorting would show here: by case the titles would run Bravo, Charlie, alpha, alpha, and
    // without case alpha, alpha, Bravo, Charlie. The repeated title with a different URL would
    // show duplicates being dropped. The second round is an empty list, for which the count must
    // read 0 rather than stay blank.
    for (const Entries& entries : {Entries{{"Charlie", "http://c/"},
                                           {"alpha", "http://a/"},
                                           {"Bravo", "http://b/"},
                                           {"alpha", "http://a2/"}},
                                   Entries{}}) {
        SCOPED_TRACE(entries.size());
        load(entries);
        UiScript script;
        script.then([&](QWidget* w) {
            EXPECT_EQ(windowCaption(w).toStdString(), "リスト編集");
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), titlesOf(entries));
            EXPECT_EQ(currentRow(control(w, IDC_TITLE_LIST)), -1);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "");
            EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), std::to_string(entries.size()));
            expectEnabled(w, {IDC_UP, IDC_DOWN, IDC_MODIFY, IDC_DELETE, IDC_SAVE}, false);
            expectEnabled(w, {IDC_LIST_ADD, IDC_MOVE_TEN, IDC_EXTERNAL_FILE, IDOK, IDCANCEL}, true);
            EXPECT_EQ(w->focusWidget(), control(w, IDC_TITLE_LIST));
            pressKey(w, Qt::Key_Escape); // unchanged: no question
        });
        EXPECT_EQ(run(script), IDCANCEL);
    }
}

TEST_F(ListEditDlgTest, CountFieldShowsTheWholeNumber) {
    load(numbered(10000));
    UiScript script;
    script.then([&](QWidget* w) {
        QWidget* count = control(w, IDC_LIST_COUNT);
        EXPECT_EQ(textOf(count), "10000");
        EXPECT_TRUE(showsWhole(count, "10000"));
        // Measured as well as the loaded number: seven digits need more room than the five of
        // 10000, so the field must be wide enough for longer lists too.
        EXPECT_TRUE(showsWhole(count, "8888888"));
        // The caption has to lie between the list and the number without overlapping either.
        // QRect::right() is the last column inside the rectangle, so a strict comparison is enough
        // for widgets that touch without sharing a pixel.
        const QRect caption = label(w, "リスト総数")->geometry();
        EXPECT_LT(caption.right(), count->geometry().left());
        EXPECT_GT(caption.left(), control(w, IDC_TITLE_LIST)->geometry().right());
        pressKey(w, Qt::Key_Escape);
    });
    run(script);
}

// Up needs a row above and Down a row below. With three entries row 0 allows Down, row 1 both and
// row 2 Up; a single entry is both first and last, so neither button is enabled.
TEST_F(ListEditDlgTest, SelectionShowsUrlAndEnablesMovesAwayFromTheEnds) {
    struct Case {
        int nEntries, nRow;
        bool bUp, bDown;
    };
    for (const Case& c : {Case{3, 0, false, true}, Case{3, 1, true, true}, Case{3, 2, true, false},
                          Case{1, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.nEntries << " entries, row " << c.nRow);
        // The step captures this list by reference, which holds because run finishes within the
        // same round of the loop.
        const Entries entries = numbered(c.nEntries);
        load(entries);
        UiScript script;
        script.then([&](QWidget* w) {
            clickItem(control(w, IDC_TITLE_LIST), c.nRow);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), entries[c.nRow].second);
            EXPECT_EQ(isEnabled(control(w, IDC_UP)), c.bUp);
            EXPECT_EQ(isEnabled(control(w, IDC_DOWN)), c.bDown);
            expectEnabled(w, {IDC_MODIFY, IDC_DELETE}, true);
            // Selecting a line is not a change, so Save stays off and the Cancel below closes the
            // editor without a question.
            expectEnabled(w, {IDC_SAVE}, false);
            click(control(w, IDCANCEL));
        });
        run(script);
    }
}

// Nothing is selected when the editor opens: the first key selects an end of the list.
TEST_F(ListEditDlgTest, WithNoLineSelectedDownAndHomeSelectTheFirstUpAndEndTheLast) {
    const Entries entries = numbered(3);
    // Without a current row there is nothing to move from, so the four keys are paired with the
    // end they must pick: row 0 for Down and Home, row 2, the last of three, for Up and End.
    for (const auto& [key, nRow] : {std::pair{Qt::Key_Down, 0}, std::pair{Qt::Key_Home, 0},
                                    std::pair{Qt::Key_Up, 2}, std::pair{Qt::Key_End, 2}}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        load(entries);
        UiScript script;
        script.then([&](QWidget* w) {
            pressKey(control(w, IDC_TITLE_LIST), key);
            EXPECT_EQ(currentRow(control(w, IDC_TITLE_LIST)), nRow);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), entries[nRow].second);
            expectEnabled(w, {IDC_MODIFY, IDC_DELETE}, true);
            pressKey(control(w, IDC_TITLE_LIST), Qt::Key_Up);
            // The second key, Up, is an ordinary move: from row 2 it goes to 1, and from row 0 it
            // stays at 0 instead of wrapping to the end.
            EXPECT_EQ(currentRow(control(w, IDC_TITLE_LIST)), nRow == 0 ? 0 : 1)
                << "once a line is selected, keys move from it";
            pressKey(w, Qt::Key_Escape);
        });
        run(script);
    }
}

TEST_F(ListEditDlgTest, MovesByOneOrTenStoppingAtTheEndsWithStoreAndListTogether) {
    struct Case {
        int nRow;
        bool bTen;
        int nButton, nNewRow;
    };
    // The target is the row plus or minus the step, held within 0 to 19. Row 3 by ten goes up to 0
    // (3 - 10 is below the list) and down to 13; row 15 down by ten would be 25 and stops at 19;
    // row 10 up by ten lands exactly on 0.
    const Case cases[] = {
        {3, false, IDC_UP, 2},   {3, false, IDC_DOWN, 4},  {3, true, IDC_UP, 0},
        {3, true, IDC_DOWN, 13}, {15, true, IDC_DOWN, 19}, {10, true, IDC_UP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.nRow << (c.bTen ? " by ten " : " by one ")
                                        << (c.nButton == IDC_UP ? "up" : "down"));
        // Reloaded for every case, so that a move saved by the previous case does not shift the
        // rows this one counts on.
        load(numbered(20));
        const Entries entries = withMoved(numbered(20), c.nRow, c.nNewRow);
        UiScript script;
        script.then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, c.nRow);
            // The box starts unticked in a newly opened editor, so one click switches to steps of
            // ten and leaving it alone means steps of one.
            if (c.bTen)
                click(control(w, IDC_MOVE_TEN));
            click(control(w, c.nButton));
            EXPECT_EQ(items(list), titlesOf(entries));
            // The store follows at once, before OK or Save. Row numbers in the list are used to
            // reach store entries, so the two orders must agree after every move.
            EXPECT_EQ(storeTitles(), titlesOf(entries));
            EXPECT_EQ(currentRow(list), c.nNewRow);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), entries[c.nNewRow].second);
            // The selection travels with the entry, so the buttons are judged by the new row: at 0
            // Up goes off, at 19, the last of twenty, Down does.
            EXPECT_EQ(isEnabled(control(w, IDC_UP)), c.nNewRow != 0);
            EXPECT_EQ(isEnabled(control(w, IDC_DOWN)), c.nNewRow != 19);
            expectEnabled(w, {IDC_SAVE}, true);
            click(control(w, IDOK));
        });
        EXPECT_EQ(run(script), IDOK);
        EXPECT_EQ(listBytes(), listFile(entries)) << "OK after a change writes without asking";
    }
}

// The title and URL hold percent signs that a printf-style format would expand or misread, so the
// exact message text shows that they are inserted as plain data. Three clicks on Delete are
// answered by the three later steps in turn: Cancel, OK, OK.
TEST_F(ListEditDlgTest, DeleteShowsStoredTextsVerbatimAndAsksFirst) {
    const Entries entries = {{"Keep", "http://keep/"},
                             {"100% 完了 %s %d", "http://x.example/%E3%81%82?q=%25n"}};
    load(entries);
    UiScript script;
    script
        .then([&](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 1);
            click(control(w, IDC_DELETE)); // answered Cancel: nothing changes
            EXPECT_EQ(items(list), titlesOf(entries));
            EXPECT_EQ(currentRow(list), 1);
            expectEnabled(w, {IDC_SAVE}, false);

            click(control(w, IDC_DELETE));
            // The confirmed deletion has already reached the store here. No neighbouring line
            // takes over the selection, which is why the URL is blank and the row buttons are off
            // until a line is clicked again.
            EXPECT_EQ(items(list), QStringList{"Keep"});
            EXPECT_EQ(store->GetCount(), 1);
            EXPECT_EQ(currentRow(list), -1);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), "");
            EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), "1");
            expectEnabled(w, {IDC_SAVE}, true);
            expectEnabled(w, {IDC_UP, IDC_DOWN, IDC_MODIFY, IDC_DELETE}, false);

            clickItem(list, 0); // the last one left
            click(control(w, IDC_DELETE));
            EXPECT_EQ(items(list), QStringList{});
            EXPECT_EQ(textBytes(control(w, IDC_LIST_COUNT)), "0");
            click(control(w, IDOK));
        })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box).toStdString(),
                      "タイトル：100% 完了 %s %d\nＵＲＬ　：http://x.example/%E3%81%82?q=%25n"
                      "\n\n上記の登録を削除しますか？");
            EXPECT_EQ(windowCaption(box).toStdString(), "登録項目の削除確認");
            answer(box, IDCANCEL);
        })
        .then([](QWidget* box) { answer(box, IDOK); })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box).toStdString(),
                      "タイトル：Keep\nＵＲＬ　：http://keep/\n\n上記の登録を削除しますか？");
            answer(box, IDOK);
        });
    EXPECT_EQ(run(script), IDOK);
    // Deleting the last entry must still be written out: the result is the file of an empty list,
    // not the old contents left in place.
    EXPECT_EQ(listBytes(), listFile({}));
}

// A long text is quoted by its first 200 characters, so that the question appears at once and
// fits on the screen.
TEST_F(ListEditDlgTest, DeleteQuotesAtMostTheFirst200CharactersOfEachText) {
    // Each of these characters takes three bytes in UTF-8, so 200 of them are 600 bytes. A limit
    // counted in bytes would cut this title after 66 characters.
    std::string kana;
    for (int i = 0; i < 200; ++i)
        kana += "あ";
    const std::string longUrl = "http://x.example/" + std::string(100000, 'a');
    struct Case {
        std::string title, url, shownTitle, shownUrl;
    };
    // The first title has exactly 200 characters and is shown whole, without an ellipsis. One more
    // character makes 201, so the first 200 are kept and the ellipsis follows. The long URL keeps
    // its 17 leading characters and 183 of the letters. Title and URL are cut independently, as
    // the last case shows with a one-letter URL.
    const Case cases[] = {
        {kana, "http://x.example/", kana, "http://x.example/"},
        {kana + "い", longUrl, kana + "…", longUrl.substr(0, 200) + "…"},
        {std::string(100000, 't'), "u", std::string(200, 't') + "…", "u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownTitle.substr(0, 10));
        load(Entries{{c.title, c.url}});
        UiScript script;
        script
            .then([](QWidget* w) {
                clickItem(control(w, IDC_TITLE_LIST), 0);
                click(control(w, IDC_DELETE));
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* box) {
                EXPECT_EQ(messageText(box).toStdString(), "タイトル：" + c.shownTitle +
                                                              "\nＵＲＬ　：" + c.shownUrl +
                                                              "\n\n上記の登録を削除しますか？");
                answer(box, IDCANCEL);
            });
        run(script);
    }
}

TEST_F(ListEditDlgTest, SaveWritesTheListAndCancelAfterwardsAsksNothing) {
    Entries entries = numbered(3);
    load(entries);
    // Mirrors the click on Down from row 0, so that entries holds the order expected in the file.
    std::swap(entries[0], entries[1]);
    UiScript script;
    script.then([&](QWidget* w) {
        QWidget* list = control(w, IDC_TITLE_LIST);
        clickItem(list, 0);
        click(control(w, IDC_DOWN));
        click(control(w, IDC_SAVE));
        // Read while the editor is still open, so the bytes come from the Save button and not from
        // closing.
        EXPECT_EQ(listBytes(), listFile(entries));
        // A successful save clears the changed state but leaves the selection on the moved entry.
        // With nothing unsaved, Cancel raises no box, hence the single step.
        EXPECT_FALSE(isEnabled(control(w, IDC_SAVE)));
        EXPECT_EQ(currentRow(list), 1);
        click(control(w, IDCANCEL));
    });
    EXPECT_EQ(run(script), IDCANCEL);
}

// Yes writes the changed list; No reads the file again, dropping the changes.
TEST_F(ListEditDlgTest, CancelAfterChangesAsksWhetherToSave) {
    for (int nAnswer : {IDYES, IDNO}) {
        SCOPED_TRACE(nAnswer == IDYES ? "Yes" : "No");
        Entries entries = numbered(3);
        load(entries);
        // Kept as raw bytes, so that the No round shows the file was not rewritten at all, even
        // with equal contents.
        const std::string before = listBytes();
        std::swap(entries[1], entries[2]);
        UiScript script;
        script
            .then([&](QWidget* w) {
                clickItem(control(w, IDC_TITLE_LIST), 1);
                click(control(w, IDC_DOWN));
                pressKey(w, Qt::Key_Escape);
            })
            .then([&](QWidget* box) {
                EXPECT_EQ(messageText(box).toStdString(), SAVE_QUESTION);
                EXPECT_EQ(windowCaption(box).toStdString(), "確認");
                answer(box, nAnswer);
            });
        // The answer decides what happens to the changes, not the result: after Yes the editor
        // still reports Cancel, since that is how it was closed.
        EXPECT_EQ(run(script), IDCANCEL);
        if (nAnswer == IDYES) {
            EXPECT_EQ(listBytes(), listFile(entries));
            EXPECT_EQ(storeTitles(), titlesOf(entries));
        } else {
            EXPECT_EQ(listBytes(), before);
            EXPECT_EQ(storeTitles(), titlesOf(numbered(3)));
        }
    }
}

// A list file with line feeds alone would come back with CR LF if it were written.
TEST_F(ListEditDlgTest, OkWithoutChangesWritesNothing) {
    const std::string lfOnly = listFile(numbered(2), "\n");
    load(lfOnly);
    UiScript script;
    script.then([](QWidget* w) {
        // Selecting a line does not count as a change, so OK has nothing to write and the bare
        // line feeds survive.
        clickItem(control(w, IDC_TITLE_LIST), 0);
        click(control(w, IDOK));
    });
    EXPECT_EQ(run(script), IDOK);
    EXPECT_EQ(listBytes(), lfOnly);
}

TEST_F(ListEditDlgTest, EnterOnTheListPressesCancel) {
    load(numbered(3));
    UiScript script;
    script
        .then([](QWidget* w) {
            QWidget* list = control(w, IDC_TITLE_LIST);
            clickItem(list, 0);
            click(control(w, IDC_DOWN));
            // The click on Down may have taken the focus, and the key is meant for the list. Enter
            // there must act as Cancel, not as OK: with the move unsaved it raises the question
            // instead of writing.
            list->setFocus();
            pressKey(list, Qt::Key_Return);
        })
        .then([](QWidget* box) {
            EXPECT_EQ(messageText(box).toStdString(), SAVE_QUESTION);
            answer(box, IDNO);
        });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(storeTitles(), titlesOf(numbered(3)));
}

// The store refuses to replace a list file that its mode makes read-only, even for root.
TEST_F(ListEditDlgTest, FailedSaveShowsTheFileErrorAndKeepsFileAndChanges) {
    load(numbered(3));
    const std::string before = listBytes();
    std::filesystem::permissions(cwd.file("url.qvl"), std::filesystem::perms(0444));
    // Used for two boxes, since the Save button and OK each try to write and fail on their own.
    // Naming the file in the message is part of what is checked.
    auto fileError = [](QWidget* box) {
        EXPECT_TRUE(messageText(box).contains("url.qvl")) << messageText(box).toStdString();
        answer(box, IDOK);
    };
    UiScript script;
    script
        .then([&](QWidget* w) {
            clickItem(control(w, IDC_TITLE_LIST), 0);
            click(control(w, IDC_DOWN));
            click(control(w, IDC_SAVE));
            EXPECT_TRUE(isEnabled(control(w, IDC_SAVE))) << "still unsaved";
            // OK saves first and closes only if that worked, so the editor is still there for the
            // Cancel that follows. Its question is answered No, which leaves the original bytes.
            click(control(w, IDOK));
            EXPECT_TRUE(w->isVisible()) << "OK whose save failed keeps the editor open";
            click(control(w, IDCANCEL));
        })
        .then(fileError)
        .then(fileError)
        .then([](QWidget* box) { answer(box, IDNO); });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(listBytes(), before);
}

// No after a change reads the file again; when that fails, the editor's lines must still
// be the store's entries, or selecting and deleting reach entries that are gone.
TEST_F(ListEditDlgTest, AFailedReloadLeavesTheEditorAndTheStoreAlike) {
    load(numbered(3));
    const Entries entries = numbered(3);
    const std::filesystem::path moved = cwd.path().string() + "-moved";
    const QString listPath = QString::fromStdString(cwd.file("url.qvl").string());
    UiScript script;
    script
        .then([&](QWidget* w) {
            clickItem(control(w, IDC_TITLE_LIST), 0);
            click(control(w, IDC_DOWN));
            // Moving the whole folder away makes the list file unreachable at its path, so the
            // reload after No fails.
            std::filesystem::rename(cwd.path(), moved);
            pressKey(w, Qt::Key_Escape);
        })
        .then([](QWidget* question) { answer(question, IDNO); })
        .then([&](QWidget* error) {
            EXPECT_TRUE(messageText(error).contains(listPath)) << messageText(error).toStdString();
            answer(error, IDOK);
        })
        .then([&](QWidget* w) {
            // The failed reload has kept the editor open, and this step gets it again. The moved
            // order is still in both list and store, so row 0 is T02, whose URL is entries[1].
            EXPECT_EQ(storeTitles(), (QStringList{"T02", "T01", "T03"}));
            EXPECT_EQ(items(control(w, IDC_TITLE_LIST)), storeTitles());
            clickItem(control(w, IDC_TITLE_LIST), 0);
            EXPECT_EQ(textBytes(control(w, IDC_LIST_URL)), entries[1].second);
            click(control(w, IDC_DELETE));
            // Put back after the deletion has been declined and before the second Escape, so that
            // this time No can reload the file and the editor closes with the original order.
            std::filesystem::rename(moved, cwd.path());
            pressKey(w, Qt::Key_Escape);
        })
        .then([&](QWidget* confirmation) {
            EXPECT_EQ(messageText(confirmation).toStdString(),
                      "タイトル：T02\nＵＲＬ　：" + entries[1].second +
                          "\n\n上記の登録を削除しますか？");
            answer(confirmation, IDCANCEL);
        })
        .then([](QWidget* question) { answer(question, IDNO); });
    EXPECT_EQ(run(script), IDCANCEL);
    EXPECT_EQ(storeEntries(), entries);
}

} // namespace
