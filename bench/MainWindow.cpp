/*
 * Runs a modal window in one callback and works on it from another, which withWindow calls while
 * the modal loop is still blocking.
 */
#include "bench/MainWindow.h"

#include "app/LauncherDlg.h"
#include "res/Resource.h"

double SecondsSince(BenchClock::time_point start) {
    return SecondsBetween(start, BenchClock::now());
}

double SecondsBetween(BenchClock::time_point start, BenchClock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

namespace {

// The main window, with a way to wait for its store's indexes.
class CBenchLauncherDlg : public CLauncherDlg {
public:
    void WaitForIndexes() { m_pStore->WaitForIndexes(); }
};

} // namespace

bool WithMainWindow(const std::function<void(QWidget* window)>& step, CSingleInstance* pInstance) {
    CBenchLauncherDlg dlg;
    dlg.m_pInstance = pInstance;
    return withWindow([&] { dlg.DoModal(); },
                      [&](QWidget* window) {
                          // Index building ends here, so that it neither overlaps nor slows what
                          // the step times.
                          dlg.WaitForIndexes();
                          step(window);
                          click(control(window, ID_APP_EXIT));
                          // A resident window outlives the click on its exit button; DoModal then
                          // returns only through the tray's own item.
                          if (trayMenu())
                              chooseTrayItem("終了(&X)");
                      });
}

void ClickOpening(benchmark::State& state, QWidget* button,
                  const std::function<void(QWidget* window)>& step) {
    // Reported here because step, which would set the iteration's time, has not run.
    if (!withWindow([button] { click(button); }, step))
        state.SkipWithError("the button opened no window");
}
