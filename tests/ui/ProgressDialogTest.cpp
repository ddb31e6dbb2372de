// A job run on a thread of its own behind a progress dialog, and the dialog as the user meets
// it.

#include "platform/ProgressDialog.h"
#include "platform/Wnd.h"
#include "res/StandardIds.h"
#include "tests/ui/driver/UiDriver.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// A job that goes on until it is cancelled, its progress growing meanwhile.
void UntilCancelled(CProgress& progress) {
    progress.SetTotal(1000000);
    for (;;) {
        progress.ThrowIfCancelled();
        if (progress.Done() < progress.Total())
            progress.Advance(1);
        std::this_thread::sleep_for(std::chrono::microseconds(10));
    }
}

// The dialog's step once its bar has moved.
void WhenItMoves(QWidget* dialog) {
    for (int i = 0; i < 200 && progressShown(dialog) <= 0; ++i)
        repaints(dialog);
    EXPECT_GT(progressShown(dialog), 0);
}

// A window behind the dialog, as the list editor is, open while the job runs.
class ProgressDialogTest : public testing::Test {
protected:
    void SetUp() override {
        m_owner.resize(200, 100);
        m_wnd.Attach(&m_owner);
    }

    void run(UiScript& script, const std::function<void(CProgress&)>& job) {
        script.run([&] {
            m_owner.show();
            const struct Hide {
                QWidget& owner;
                ~Hide() { owner.hide(); }
            } hide{m_owner};
            CProgressDialog dialog(&m_wnd, "取り込み", "読み込んでいます...");
            dialog.Run(job);
        });
    }

    QWidget m_owner;
    CWnd m_wnd;
};

TEST_F(ProgressDialogTest, AJobOfAMomentShowsNoDialogAndWhatItRaisesComesBack) {
    UiScript script;
    int result = 0;
    run(script, [&](CProgress&) { result = 1; });
    EXPECT_EQ(result, 1);
    EXPECT_THROW(run(script, [](CProgress&) { throw std::runtime_error("failed"); }),
                 std::runtime_error);
}

TEST_F(ProgressDialogTest, ALongJobShowsItsProgressTheOwnerPaintsAndCancelStopsTheJob) {
    const std::pair<const char*, std::function<void(QWidget*)>> cancels[] = {
        {"キャンセル", [](QWidget* w) { click(control(w, IDCANCEL)); }},
        {"Escape", [](QWidget* w) { pressKey(w, Qt::Key_Escape); }},
        {"close box", [](QWidget* w) { w->close(); }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        UiScript script;
        script.then([&](QWidget* w) {
            EXPECT_EQ(windowCaption(w), "取り込み");
            EXPECT_NE(label(w, "読み込んでいます..."), w);
            EXPECT_EQ(textOf(control(w, IDCANCEL)), "キャンセル");
            WhenItMoves(w);
            EXPECT_TRUE(repaints(&m_owner));
            cancel(w);
        });
        EXPECT_THROW(run(script, UntilCancelled), CProgress::CCancelled);
    }
}

TEST_F(ProgressDialogTest, TheDialogClosesByItselfWhenTheJobEnds) {
    std::atomic<bool> bFinish = false;
    UiScript script;
    script.then([&](QWidget* w) {
        bFinish = true;
        while (w->isVisible())
            repaints(&m_owner);
    });
    run(script, [&](CProgress& progress) {
        while (!bFinish)
            progress.ThrowIfCancelled();
    });
    EXPECT_TRUE(bFinish);
}

} // namespace
