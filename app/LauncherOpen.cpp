/*
 * Opens what the title box holds and reports whether a page was started. OpenChosen settles on one
 * URL, trying in order the search list's highlighted row, an address, an exact title and a keyword
 * search, and hands it to OpenUrl, which refuses what cannot be passed on and otherwise starts the
 * browser. A false result keeps the window in view, since OnJump hides it only after a successful
 * start.
 */
#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "address/AddressRules.h"
#include "app/SearchKeyword.h"
#include "platform/Shell.h"
#include "platform/WaitCursor.h"

// Staying resident, the window goes once the page is on its way.
void CLauncherDlg::OnJump() {
    if (OpenChosen() && StaysResident())
        HideInBackground();
}

bool CLauncherDlg::OpenChosen() {
    UpdateData(true);
    CString text = m_cbTitle.GetWindowText();
    // Both lookups compare the box's text with the list's highlighted row, so they run before
    // Close, and the bookmark's URL is copied out by then too.
    const int nChosen = ChosenEntry(text);
    const CBrowserBookmark* pBrowser = ChosenBrowserBookmark(text);
    const CString browserUrl = pBrowser ? CString(pBrowser->m_strUrl) : CString();
    m_searchList.Close();
    if (nChosen != 0) {
        RememberChoice(nChosen);
        return OpenUrl(m_pStore->GetUrl(nChosen));
    }
    if (pBrowser)
        return OpenUrl(browserUrl);

    // What typing left in the box opens a bookmark too: type-ahead's answer, or a title typed.
    const bool bTyped = text == m_typeAhead.Shown();
    CAddressRules rules;
    if (rules.IsAddress(text)) {
        if (const int nUrl = bTyped ? m_pStore->FindUrl(text) : 0; nUrl != 0)
            RememberChoice(nUrl);
        return OpenUrl(rules.Complete(text));
    }
    // An entry's title wins over a keyword search of the same text; 0 means no entry has it.
    int i = m_pStore->FindTitle(text);
    if (i == 0) {
        if (const CSearchKeyword keyword(*m_pStore, text); keyword.IsSearch())
            return OpenUrl(keyword.GetUrl());
        MessageBox(Tr("タイトルを正確に入力してください。"), Tr("メッセージ"), MB_OK);
        return false;
    }
    if (bTyped)
        RememberChoice(i);
    return OpenUrl(m_pStore->GetUrl(i));
}

void CLauncherDlg::OnHomePage() {
    CString homePage = m_pStore->GetHomePage();
    if (!homePage.IsEmpty())
        OpenUrl(homePage);
}

bool CLauncherDlg::OpenUrl(CString url) {
    if (ReadsAsOption(url)) {
        MessageBox(Tr("このＵＲＬは「-」で始まっているため開けません。"), Tr("メッセージ"),
                   MB_ICONWARNING);
        return false;
    }
    // No browser setting would help: the start itself cannot take it.
    if (url.GetLength() > MAX_SHELL_PARAMETER) {
        MessageBox(Tr("このＵＲＬは長すぎるため開けません。"), Tr("メッセージ"), MB_ICONWARNING);
        return false;
    }

    CString browser = m_pStore->GetBrowser();
    BeginWaitCursor();
    // ShellExecute reports success with a value above 32. With no browser set the system picks the
    // program for the URL; otherwise the URL is the browser's argument.
    std::intptr_t result =
        browser.IsEmpty()
            ? ShellExecute(this, "open", url.GetString(), nullptr, nullptr, SW_SHOW)
            : ShellExecute(this, "open", browser.GetString(), url.GetString(), "", SW_SHOW);
    if (result <= 32) {
        EndWaitCursor();
        ShowBrowserHelp();
    }
    EndWaitCursor();
    return result > 32;
}

void CLauncherDlg::ShowBrowserHelp() {
    MessageBox(Tr("ブラウザが起動できません。\nブラウザの設定を行ってください。\n\n"
                  "設定方法\n"
                  "１．「参照」ボタンを押す。\n"
                  "２．ブラウザ（プログラム）を選んで「開く」ボタンを押す。\n"
                  "３．「ＯＫ」ボタンを押すと完了。\n\n"
                  "ＯＫボタンを押すとブラウザ設定に移ります。\n"),
               Tr("情報"), MB_ICONINFORMATION);
    OnSettings();
}
