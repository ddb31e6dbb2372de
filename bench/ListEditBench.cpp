// The list editor at a list's size: opening it, moving the last entry ten places, a
// confirmed delete, add and modify, Save, and closing it, each until the windows have painted the
// change; a block of lines deleted and moved, and changes undone. The benchmarks that change
// the list work in a folder of their own.
#include "bench/ListFolder.h"
#include "bench/MainWindow.h"
#include "res/Resource.h"

namespace {

// The editor opened from the main window on a list of state.range(0) entries, once.
void WithListEditor(benchmark::State& state, const std::function<void(QWidget* editor)>& step) {
    ListFolder folder(static_cast<int>(state.range(0)));
    WithMainWindow([&](QWidget* window) {
        ClickOpening(state, control(window, IDC_LIST_EDIT), [&](QWidget* editor) {
            step(editor);
            click(control(editor, IDOK));
        });
    });
}

// Clicks button and settles, as one timed iteration.
void TimeClick(benchmark::State& state, QWidget* button) {
    const auto start = BenchClock::now();
    click(button);
    settle();
    state.SetIterationTime(SecondsSince(start));
}

void SelectLast(QWidget* editor) {
    QWidget* list = control(editor, IDC_TITLE_LIST);
    clickItem(list, rowCount(list) - 1);
}

// From the click on リスト編集 until the editor is shown.
void BM_ListEditOpen(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    WithMainWindow([&](QWidget* window) {
        for (auto _ : state) {
            const auto start = BenchClock::now();
            ClickOpening(state, control(window, IDC_LIST_EDIT), [&](QWidget* editor) {
                state.SetIterationTime(SecondsSince(start));
                click(control(editor, IDCANCEL));
            });
        }
    });
}

// Button opens a window and prepare acts on it untimed; timed is everything from the click on
// the window's OK until what it changed has been painted.
void TimeOk(benchmark::State& state, QWidget* button,
            const std::function<void(QWidget* window)>& prepare) {
    BenchClock::time_point start;
    ClickOpening(state, button, [&](QWidget* window) {
        prepare(window);
        start = BenchClock::now();
        click(control(window, IDOK));
    });
    settle();
    state.SetIterationTime(SecondsSince(start));
}

// From the click on OK in the unchanged editor until the main window has refilled its
// title box.
void BM_ListEditClose(benchmark::State& state) {
    SharedListFolder(static_cast<int>(state.range(0)));
    WithMainWindow([&](QWidget* window) {
        for (auto _ : state)
            TimeOk(state, control(window, IDC_LIST_EDIT), [](QWidget*) {});
    });
}

// Up ten places from the last entry; Down again, untimed, so that each time starts alike.
void BM_ListEditUpTen(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        click(control(editor, IDC_MOVE_TEN));
        SelectLast(editor);
        for (auto _ : state) {
            TimeClick(state, control(editor, IDC_UP));
            click(control(editor, IDC_DOWN));
        }
    });
}

void BM_ListEditDownTen(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        click(control(editor, IDC_MOVE_TEN));
        SelectLast(editor);
        for (auto _ : state) {
            click(control(editor, IDC_UP));
            TimeClick(state, control(editor, IDC_DOWN));
        }
    });
}

// The middle entry selected, untimed; from the click on 削除 until the entry has gone,
// its confirmation answered OK at once.
void BM_ListEditDelete(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        QWidget* list = control(editor, IDC_TITLE_LIST);
        for (auto _ : state) {
            clickItem(list, rowCount(list) / 2);
            const auto start = BenchClock::now();
            ClickOpening(state, control(editor, IDC_DELETE),
                         [](QWidget* box) { answer(box, IDOK); });
            settle();
            state.SetIterationTime(SecondsSince(start));
        }
    });
}

// 登録 in the editor: a new title and URL at the head of the list, from the click on the
// entry dialog's OK.
void BM_ListEditAdd(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        int nAdded = 0;
        for (auto _ : state) {
            const QString number = QString::number(++nAdded);
            TimeOk(state, control(editor, IDC_LIST_ADD), [&](QWidget* dialog) {
                replaceText(control(dialog, IDC_ENTRY_TITLE), "Added " + number);
                replaceText(control(dialog, IDC_ENTRY_URL), "http://added.example/" + number);
            });
        }
    });
}

// 修正 on the middle entry, given a new URL.
void BM_ListEditModify(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        QWidget* list = control(editor, IDC_TITLE_LIST);
        int nModified = 0;
        for (auto _ : state) {
            const QString number = QString::number(++nModified);
            clickItem(list, rowCount(list) / 2);
            TimeOk(state, control(editor, IDC_MODIFY), [&](QWidget* dialog) {
                replaceText(control(dialog, IDC_ENTRY_URL), "http://modified.example/" + number);
            });
        }
    });
}

// 保存 after a change made untimed (the last entry up one place and back).
void BM_ListEditSave(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        SelectLast(editor);
        for (auto _ : state) {
            click(control(editor, IDC_UP));
            click(control(editor, IDC_DOWN));
            TimeClick(state, control(editor, IDC_SAVE));
        }
    });
}

// A block of as many lines as a browser's export brings: 454 from the middle of the list.
constexpr int kBlock = 454;

void SelectMiddleBlock(QWidget* editor) {
    QWidget* list = control(editor, IDC_TITLE_LIST);
    clickItem(list, rowCount(list) / 2);
    clickItem(list, rowCount(list) / 2 + kBlock - 1, Qt::ShiftModifier);
}

// Presses key with Ctrl on the list and settles, as one timed iteration.
void TimeKey(benchmark::State& state, QWidget* editor, int key) {
    QWidget* list = control(editor, IDC_TITLE_LIST);
    const auto start = BenchClock::now();
    pressKey(list, key, Qt::ControlModifier);
    settle();
    state.SetIterationTime(SecondsSince(start));
}

void Undo(QWidget* editor) {
    pressKey(control(editor, IDC_TITLE_LIST), Qt::Key_Z, Qt::ControlModifier);
}

void Redo(QWidget* editor) {
    pressKey(control(editor, IDC_TITLE_LIST), Qt::Key_Y, Qt::ControlModifier);
}

// From the click on 削除 with the block selected until it has gone, its one question
// answered OK at once; Ctrl+Z brings the block back, untimed.
void BM_ListEditDeleteBlock(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        for (auto _ : state) {
            SelectMiddleBlock(editor);
            const auto start = BenchClock::now();
            ClickOpening(state, control(editor, IDC_DELETE),
                         [](QWidget* box) { answer(box, IDOK); });
            settle();
            state.SetIterationTime(SecondsSince(start));
            Undo(editor);
        }
    });
}

// Ctrl+Z of a confirmed delete of the middle entry, which puts it back; Ctrl+Y, untimed,
// deletes it again.
void BM_ListEditUndoDelete(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        QWidget* list = control(editor, IDC_TITLE_LIST);
        clickItem(list, rowCount(list) / 2);
        ClickOpening(state, control(editor, IDC_DELETE), [](QWidget* box) { answer(box, IDOK); });
        for (auto _ : state) {
            TimeKey(state, editor, Qt::Key_Z);
            Redo(editor);
        }
    });
}

// Ctrl+Z of the block's delete; Ctrl+Y, untimed, deletes it again.
void BM_ListEditUndoDeleteBlock(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        SelectMiddleBlock(editor);
        ClickOpening(state, control(editor, IDC_DELETE), [](QWidget* box) { answer(box, IDOK); });
        for (auto _ : state) {
            TimeKey(state, editor, Qt::Key_Z);
            Redo(editor);
        }
    });
}

// Ctrl+Y of the block's delete, undone untimed: the 454 entries gone again.
void BM_ListEditRedoDeleteBlock(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        SelectMiddleBlock(editor);
        ClickOpening(state, control(editor, IDC_DELETE), [](QWidget* box) { answer(box, IDOK); });
        Undo(editor);
        for (auto _ : state) {
            TimeKey(state, editor, Qt::Key_Y);
            Undo(editor);
        }
    });
}

// The block ten places down with Ctrl+Page Down; Ctrl+Page Up, untimed, takes it back.
void BM_ListEditMoveBlockTen(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        SelectMiddleBlock(editor);
        for (auto _ : state) {
            TimeKey(state, editor, Qt::Key_PageDown);
            pressKey(control(editor, IDC_TITLE_LIST), Qt::Key_PageUp, Qt::ControlModifier);
        }
    });
}

// Ctrl+Z of the last entry moved up ten places; Ctrl+Y, untimed, moves it again.
void BM_ListEditUndoMove(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        click(control(editor, IDC_MOVE_TEN));
        SelectLast(editor);
        click(control(editor, IDC_UP));
        for (auto _ : state) {
            TimeKey(state, editor, Qt::Key_Z);
            Redo(editor);
        }
    });
}

// Every line selected with Ctrl+A, then 削除 confirmed, until the list is empty; Ctrl+Z,
// timed too, brings them all back.
void BM_ListEditDeleteAll(benchmark::State& state) {
    WithListEditor(state, [&](QWidget* editor) {
        QWidget* list = control(editor, IDC_TITLE_LIST);
        for (auto _ : state) {
            pressKey(list, Qt::Key_A, Qt::ControlModifier);
            const auto start = BenchClock::now();
            ClickOpening(state, control(editor, IDC_DELETE),
                         [](QWidget* box) { answer(box, IDOK); });
            settle();
            const auto deleted = BenchClock::now();
            Undo(editor);
            settle();
            state.counters["undo_ms"] = 1000 * SecondsSince(deleted);
            state.SetIterationTime(SecondsBetween(start, deleted));
        }
    });
}

BENCHMARK(BM_ListEditOpen) QM_LIST_SIZES;
BENCHMARK(BM_ListEditClose) QM_LIST_SIZES;
BENCHMARK(BM_ListEditUpTen) QM_LIST_SIZES;
BENCHMARK(BM_ListEditDownTen) QM_LIST_SIZES;
BENCHMARK(BM_ListEditDelete) QM_LIST_SIZES;
BENCHMARK(BM_ListEditAdd) QM_LIST_SIZES;
BENCHMARK(BM_ListEditModify) QM_LIST_SIZES;
BENCHMARK(BM_ListEditSave) QM_LIST_SIZES;
BENCHMARK(BM_ListEditDeleteBlock) QM_LIST_SIZES;
BENCHMARK(BM_ListEditUndoDelete) QM_LIST_SIZES;
BENCHMARK(BM_ListEditUndoDeleteBlock) QM_LIST_SIZES;
BENCHMARK(BM_ListEditRedoDeleteBlock) QM_LIST_SIZES;
BENCHMARK(BM_ListEditMoveBlockTen) QM_LIST_SIZES;
BENCHMARK(BM_ListEditUndoMove) QM_LIST_SIZES;
BENCHMARK(BM_ListEditDeleteAll) QM_LIST_SIZES;

} // namespace
