#include "app/LauncherDlg.h"
#include "os/Translate.h"

#include "app/BrowsersOffered.h"
#include "app/ListImport.h"
#include "dialogs/FirstStartDlg.h"
#include "external/BrowserProfiles.h"
#include "external/ExternalError.h"
#include "os/CodePage.h"
#include "os/VisibleName.h"
#include "platform/ProgressDialog.h"
#include "platform/WaitCursor.h"

#include <string>
#include <vector>

// The first start on the user's data folder, its list empty, offers the browsers' bookmarks
// once: whatever the answer, it is kept and not asked again. The profiles are read under the
// progress dialog, and what the user ticks comes in as a command-line import does: appended,
// saved and counted in a message.
void CLauncherDlg::OfferBrowserBookmarks() {
    if (!m_bOfferBrowsers || m_pStore->GetCount() > 0 ||
        m_pStore->RefusesSave(CUrlStore::FILE_LIST))
        return;
    CBrowsersOffered offered;
    if (!offered.CanKeep() || offered.WasOffered())
        return;
    // A file of the search that cannot be read is told in the list editor's menu.
    std::vector<std::string> problems;
    const std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
    if (profiles.empty())
        return;

    std::vector<CBookmarks> read(profiles.size());
    std::vector<bool> readable(profiles.size());
    try {
        CProgressDialog reading(this, Tr("ブックマークの取り込み"),
                                Tr("ブックマークを読み込んでいます..."));
        reading.Run([&](CProgress& progress) {
            for (size_t i = 0; i < profiles.size(); ++i) {
                try {
                    read[i] = ReadBrowserProfile(profiles[i], &progress);
                    readable[i] = true;
                } catch (const CExternalError&) {
                    // Shown as a profile that cannot be read; the list editor's menu says why.
                }
            }
        });
    } catch (const CProgress::CCancelled&) {
        offered.Keep(false);
        return;
    }

    CFirstStartDlg dlg;
    bool bAny = false;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const int nBookmarks = readable[i] ? static_cast<int>(read[i].size()) : -1;
        dlg.m_profiles.push_back(
            {VisibleText(ShownFromUtf8(profiles[i].m_strName)), nBookmarks, nBookmarks > 0});
        bAny = bAny || nBookmarks > 0;
    }
    // Browsers without bookmarks yet: a later start, once they have some, offers them.
    if (!bAny)
        return;
    const bool bImport = dlg.DoModal() == IDOK;
    if (bImport) {
        CBookmarks ticked;
        for (size_t i = 0; i < profiles.size(); ++i) {
            if (dlg.m_profiles[i].m_bTicked)
                ticked.insert(ticked.end(), std::make_move_iterator(read[i].begin()),
                              std::make_move_iterator(read[i].end()));
        }
        BeginWaitCursor();
        const CImportCounts counts = ImportIntoList(ticked, *m_pStore);
        FillTitleBox();
        EndWaitCursor();
        MessageBox(ImportReport(counts), Tr("情報"), MB_OK | MB_ICONINFORMATION);
    }
    offered.Keep(bImport);
}
