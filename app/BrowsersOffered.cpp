#include "app/BrowsersOffered.h"

#include "os/FolderWalk.h"
#include "os/ReplaceFile.h"
#include "os/UserFolders.h"

#include <sys/stat.h>

namespace {

std::string StateFolder() {
    return BaseFolder("XDG_STATE_HOME", ".local/state") + "/quivermark";
}

} // namespace

CBrowsersOffered::CBrowsersOffered()
    : m_bFolder(CFolderWalk(StateFolder()).Reach().empty()),
      m_strFile(StateFolder() + "/browsers-offered") {}

bool CBrowsersOffered::WasOffered() const {
    struct stat status {};
    return ::lstat(m_strFile.c_str(), &status) == 0;
}

// The file says what the answer was, for whoever looks; only its being there counts.
void CBrowsersOffered::Keep(bool bImported) {
    CReplaceFile file{CString(m_strFile)};
    file.WriteString(bImported ? "imported\n" : "later\n");
    file.Commit();
}
