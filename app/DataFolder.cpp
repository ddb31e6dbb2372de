#include "app/DataFolder.h"
#include "platform/SystemError.h"
#include "platform/UserFolders.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

std::string UserDataFolder() {
    return BaseFolder("XDG_DATA_HOME", ".local/share") + "/quivermark";
}

std::string EnterFolder(const std::string& strFolder) {
    // Each missing folder on the way, parents first, private to the user.
    for (size_t end = strFolder.find('/', 1);; end = strFolder.find('/', end + 1)) {
        const std::string part = strFolder.substr(0, end);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "フォルダー「" + part + "」を作れません: " + SystemErrorText(errno);
        if (end == std::string::npos)
            break;
    }
    if (chdir(strFolder.c_str()) != 0)
        return "フォルダー「" + strFolder + "」に入れません: " + SystemErrorText(errno);
    return "";
}
