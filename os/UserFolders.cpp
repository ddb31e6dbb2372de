/*
 * Finds base folders from the environment, falling back on the user database for the home folder.
 */
#include "os/UserFolders.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : "";
}

std::string BaseFolder(const char* variable, const char* homeDefault) {
    // Unset, empty and relative values all fail the slash test.
    if (const char* folder = std::getenv(variable); folder && folder[0] == '/')
        return folder;
    return HomeFolder() + "/" + homeDefault;
}
