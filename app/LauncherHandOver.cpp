#include "app/LauncherDlg.h"

void CLauncherDlg::AnswerLaterStarts() {
    if (!m_pInstance)
        return;
    m_pInstance->OnCalled([this] { SetForegroundWindow(); });
}

// Later starts on this window's folders cannot reach it: they would say that nobody answers.
void CLauncherDlg::ShowNameTaken() {
    if (m_pInstance && m_pInstance->TakeNameTaken())
        MessageBox("ほかのプログラムが、このフォルダーの呼び出し用の名前を先に使っています。"
                   "あとから起動した QUIVERMARK は、このウィンドウを呼び出せません。",
                   "メッセージ", MB_ICONWARNING);
}
