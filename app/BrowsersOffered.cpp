#include "app/BrowsersOffered.h"

#include "os/FolderWalk.h"
#include "os/ReplaceFile.h"
#include "prefs/StateFolder.h"

#include <sys/stat.h>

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
