#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "app/DataFolder.h"
#include "platform/GnomeKeyBinding.h"

#include <filesystem>

namespace {

// A word the desktop splits as a shell would: quoted unless it is plain.
std::string ShellWord(const std::string& word) {
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                                "VWXYZ0123456789_./-") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a desktop's key runs to call this window: a start on its folder, which hands over to it
// (the user's data folder by its option alone, which holds wherever the data folder moves).
std::string CallingCommand() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path folder = fs::current_path(error);
    std::string command = ShellWord(program.empty() ? "quivermark" : program.string());
    if (fs::equivalent(folder, UserDataFolder(), error))
        return command + " --data-dir";
    return command + " --data-dir=" + ShellWord(folder.string());
}

} // namespace

CSummonKey& CLauncherDlg::SummonKey() {
    if (!m_pSummonKey)
        m_pSummonKey = std::make_unique<CSummonKey>(
            [this](const std::string& token) { OnSummonKey(token); },
            [this](CSummonKey::Outcome outcome) { ShowSummonOutcome(outcome); });
    return *m_pSummonKey;
}

// The key the user's settings name is held from the time the window has shown, and again each
// time the user chooses another, for as long as the window runs; what stops it is told over
// the window. bChosen: the user has just chosen it in the settings, where a desktop that keeps
// its keys to itself is offered the binding.
void CLauncherDlg::HoldSummonKey(bool bChosen) {
    m_bSummonKeyChosen = bChosen;
    const std::string text = m_prefs.Get(prefs::kSummonKey);
    if (text.empty()) {
        if (m_pSummonKey)
            m_pSummonKey->Release();
        return;
    }
    std::string problem;
    const std::optional<CKeyChord> chord = CKeyChord::FromText(text, problem);
    if (!chord) {
        MessageBox(CString(Format(Tr("呼び出しキー: %s"), problem.c_str())), Tr("メッセージ"),
                   MB_ICONWARNING);
        return;
    }
    m_strSummonKey = chord->text;
    if (bChosen && !SummonKey().CanHold()) {
        BindInDesktop(*chord);
        return;
    }
    ShowSummonOutcome(SummonKey().Hold(*chord));
}

// The key shows the window from wherever the user is, in front with the title box's text
// selected, so that typing replaces it; pressed in the window, it puts the window away:
// hidden while it stays resident, else minimised.
void CLauncherDlg::OnSummonKey(const std::string& activationToken) {
    if (IsIdle() && IsActiveWindow()) {
        if (StaysResident())
            HideInBackground();
        else
            ShowWindow(SW_MINIMIZE);
        return;
    }
    ShowInFront(true, activationToken);
}

// A key another program holds, or that the keyboard lacks, is told each time; a portal that
// did not bind it only when the user has just chosen it, since the user's answer there may
// have been no. A desktop that binds keys only in its own settings has been told in them.
void CLauncherDlg::ShowSummonOutcome(CSummonKey::Outcome outcome) {
    const char* key = m_strSummonKey.c_str();
    if (outcome == CSummonKey::TAKEN)
        MessageBox(CString(Format(Tr("呼び出しキー「%s」は、ほかのプログラムが使っているため、"
                                     "使えませんでした。設定で別のキーを選んでください。"),
                                  key)),
                   Tr("メッセージ"), MB_ICONWARNING);
    else if (outcome == CSummonKey::NOT_ON_KEYS)
        MessageBox(CString(Format(Tr("呼び出しキー「%s」は、このキーボードにないため、"
                                     "使えませんでした。設定で別のキーを選んでください。"),
                                  key)),
                   Tr("メッセージ"), MB_ICONWARNING);
    else if (outcome == CSummonKey::REFUSED && m_bSummonKeyChosen)
        MessageBox(
            CString(Format(Tr("呼び出しキー「%s」は、デスクトップに登録されませんでした。"), key)),
            Tr("メッセージ"), MB_ICONWARNING);
}

// For the settings: how to bind the key in the desktop's own settings, where the program
// cannot hold one; empty where it can.
CString CLauncherDlg::DesktopKeyHelp() {
    if (SummonKey().CanHold())
        return {};
    return CString(Format(Tr("このデスクトップでは、QUIVERMARK は自分で呼び出しキーを持てません。"
                             "デスクトップの設定のキーボード ショートカットで、コマンド「%s」を"
                             "キーに割り当ててください。"),
                          CallingCommand().c_str()));
}

// GNOME's settings take the binding from here once the user agrees; on other desktops the
// settings told how to make it.
void CLauncherDlg::BindInDesktop(const CKeyChord& chord) {
    if (!CanBindInGnome())
        return;
    const std::string command = CallingCommand();
    const CString question(
        Format(Tr("このデスクトップでは、QUIVERMARK は自分で呼び出しキーを"
                  "持てません。GNOME のキーボード ショートカットに、キー「%1$s」で"
                  "コマンド「%2$s」を起動する設定を追加しますか?"),
               chord.text.c_str(), command.c_str()));
    if (MessageBox(question, Tr("確認"), MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    if (!BindInGnome("QUIVERMARK", command, chord.GnomeAccelerator()))
        MessageBox(Tr("GNOME のキーボード ショートカットに追加できませんでした。GNOME の設定の"
                      "「キーボード」で、カスタム ショートカットとして追加してください。"),
                   Tr("メッセージ"), MB_ICONWARNING);
}
