#include "app/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* user = getpwuid(getuid());
    return user ? user->pw_dir : "";
}

} // namespace

std::string UserDataFolder() {
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/quivermark";
    return HomeFolder() + "/.local/share/quivermark";
}

std::string EnterFolder(const std::string& strFolder) {
    // Each missing folder on the way, parents first, private to the user.
    for (size_t end = strFolder.find('/', 1);; end = strFolder.find('/', end + 1)) {
        const std::string part = strFolder.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "フォルダー「" + part + "」を作れません: " + std::strerror(errno);
        if (end == std::string::npos)
            break;
    }
    if (chdir(strFolder.c_str()) != 0)
        return "フォルダー「" + strFolder + "」に入れません: " + std::strerror(errno);
    return "";
}
