#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "app/FoundRows.h"

#include <chrono>

// For the list the window is on: after every switch to another.
void CLauncherDlg::StartLearning() {
    m_pLearned =
        m_prefs.Get(prefs::kLearn) ? std::make_unique<CLearnedChoices>(*m_pStore) : nullptr;
}

// Once the choices' last write has ended.
void CLauncherDlg::LearningChanged() {
    m_pLearned.reset();
    if (!m_prefs.Get(prefs::kLearn))
        CLearnedChoices::ForgetAll();
    StartLearning();
    ShowLearnProblem();
}

std::vector<int> CLauncherDlg::ChosenBefore(const CString& typed) const {
    return m_pLearned ? m_pLearned->ChosenFor(typed, Now()) : std::vector<int>();
}

// With what the user typed for it: a row of the search list, or what typing left in the box.
void CLauncherDlg::RememberChoice(int nEntry) {
    if (!m_pLearned)
        return;
    m_pLearned->Remember(m_typeAhead.PrevText(), nEntry, Now());
    ShowLearnProblem();
}

// Shift+Delete: the rows as typing left them, without that bookmark's choices.
void CLauncherDlg::OnSearchForget(int nRow) {
    const int nEntry = m_pFound->EntryAt(nRow);
    if (!m_pLearned || nEntry == 0 || !m_pLearned->Forget(nEntry))
        return;
    ShowTyping();
    FillSearchList(m_typeAhead.PrevText(), m_typeAhead.Shown());
    ShowLearnProblem();
}

void CLauncherDlg::ShowLearnProblem() {
    if (!m_pLearned)
        return;
    if (const std::string problem = m_pLearned->TakeProblem(); !problem.empty())
        MessageBox(CString(problem), Tr("メッセージ"), MB_ICONWARNING);
}

std::int64_t CLauncherDlg::Now() const {
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
