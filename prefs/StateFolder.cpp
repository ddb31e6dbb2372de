/*
 * Appends the program's folder name to the user's base folder for state.
 */
#include "prefs/StateFolder.h"

#include "os/UserFolders.h"

std::string StateFolder() {
    return BaseFolder("XDG_STATE_HOME", ".local/state") + "/quivermark";
}
