/*
 * Runs a job on a worker thread while the calling thread waits in event loops, so windows go on
 * painting. The worker and the waiting thread meet in the CProgress, which the dialog polls and
 * cancels, in bEnded, and in a queued call that ends whichever loop is running. The dialog closing
 * does not end the wait: Run returns after the worker is joined.
 */
#include "platform/ProgressDialog.h"
#include "os/Translate.h"

#include "platform/TextConvert.h"
#include "platform/Wnd.h"
#include "res/StandardIds.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {

// A job that ends within this shows no dialog: a flash of one would only be noise.
constexpr int kMomentMs = 500;
constexpr int kRefreshMs = 50;
constexpr int kBarSteps = 1000;

int g_nRunning = 0; // jobs the windows' thread waits for, one inside another's wait

class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget* pParent, const QString& caption, const QString& text,
                   CProgress& progress)
        : QDialog(pParent), m_progress(progress) {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        m_pBar = new QProgressBar(this);
        m_pBar->setRange(0, kBarSteps);
        layout->addWidget(m_pBar);
        auto* cancel = new QPushButton(QString::fromUtf8(Tr("キャンセル")), this);
        cancel->setObjectName(QString::number(IDCANCEL));
        layout->addWidget(cancel, 0, Qt::AlignRight);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(&m_refresh, &QTimer::timeout, this, &ProgressWindow::Refresh);
        m_refresh.start(kRefreshMs);
        Refresh();
    }

    // Escape and the close box come here too.
    void reject() override {
        m_progress.Cancel();
        QDialog::reject();
    }

private:
    void Refresh() {
        const std::uint64_t total = m_progress.Total();
        // A total of 0 must not reach the division. Otherwise 100 done of 400 gives 250 of 1000
        // steps; min caps the bar at full when more is done than announced.
        m_pBar->setValue(
            total == 0 ? 0
                       : static_cast<int>(std::min(m_progress.Done(), total) * kBarSteps / total));
    }

    CProgress& m_progress;
    QProgressBar* m_pBar;
    QTimer m_refresh;
};

} // namespace

CProgressDialog::CProgressDialog(CWnd* pParent, CString strCaption, CString strText)
    : m_pParent(pParent), m_strCaption(std::move(strCaption)), m_strText(std::move(strText)) {}

bool CProgressDialog::IsRunning() {
    return g_nRunning > 0;
}

void CProgressDialog::Run(const std::function<void(CProgress& progress)>& job) {
    ++g_nRunning;
    // Lowers the count on return and also when the job's exception is raised again.
    struct Ended {
        ~Ended() { --g_nRunning; }
    } ended;
    CProgress progress;
    std::exception_ptr failure;
    std::atomic<bool> bEnded = false;
    QEventLoop waiting;
    // Becomes null when the dialog is destroyed, so an end posted after a cancel does not reach
    // for it.
    QPointer<ProgressWindow> window;
    // The job's end is posted to the window's thread, where it ends whichever wait is on.
    QObject ending;
    std::thread worker([&] {
        try {
            job(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set after failure is stored and before the call is posted, so a loop woken by that call
        // finds it true.
        bEnded = true;
        QMetaObject::invokeMethod(
            &ending,
            [&] {
                if (window)
                    window->accept();
                waiting.quit();
            },
            Qt::QueuedConnection);
    });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(kMomentMs, &waiting, &QEventLoop::quit);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    // A job ending between this test and exec is not missed: its queued call waits until the
    // dialog's loop runs, and accept then closes it.
    if (!bEnded) {
        QWidget* parent = m_pParent && m_pParent->GetWidget() ? m_pParent->GetWidget()
                                                              : QApplication::activeModalWidget();
        ProgressWindow shown(parent, ToQString(m_strCaption), ToQString(m_strText), progress);
        window = &shown;
        shown.exec();
    }
    // Cancelled: the job stops at its next look at the progress.
    while (!bEnded)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker uses the locals above by reference, so it must be gone before they are. The join
    // also makes failure readable without a lock.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
