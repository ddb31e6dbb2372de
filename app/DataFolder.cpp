/*
 * Builds the default data folder's path and enters a chosen folder through CFolderWalk.
 */
#include "app/DataFolder.h"
#include "platform/FolderWalk.h"
#include "platform/UserFolders.h"

std::string UserDataFolder() {
    return BaseFolder("XDG_DATA_HOME", ".local/share") + "/quivermark";
}

std::string EnterFolder(const std::string& strFolder) {
    return CFolderWalk(strFolder).EnterFolder();
}
