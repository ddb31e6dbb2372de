#include "app/DataFolder.h"
#include "os/FolderWalk.h"
#include "os/UserFolders.h"
#include "store/UrlStore.h"

#include <sys/stat.h>

std::string UserDataFolder() {
    return BaseFolder("XDG_DATA_HOME", ".local/share") + "/quivermark";
}

// Whatever stands under either name counts, a link or a pipe too: the store then refuses it
// there, rather than the start turning to another list unasked.
std::string StartFolder() {
    struct stat status {};
    for (const char* name : {CUrlStore::kListName, CUrlStore::kSettingsName}) {
        if (::lstat(name, &status) == 0)
            return {};
    }
    return UserDataFolder();
}

std::string EnterFolder(const std::string& strFolder) {
    return CFolderWalk(strFolder).EnterFolder();
}
