// Any bytes as Chromium's Local State: read without a problem, and the two profile folders
// of the fuzz folder's home listed once each, the default first, under the names it gives
// them or their folders' own.
#include "FuzzFolder.h"

#include "external/BrowserProfiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bPrepared = [] {
        for (const char* folder : {".config/chromium/Default", ".config/chromium/Profile 1"}) {
            fs::create_directories(folder);
            fuzz::WriteFile((std::string(folder) + "/Bookmarks").c_str(), "{\"roots\": {}}");
        }
        const fs::path home = fs::current_path();
        return setenv("HOME", home.c_str(), 1) == 0 &&
               setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1) == 0;
    }();
    fuzz::Check(bPrepared, "the home and its profiles are made");
    fuzz::WriteFile(".config/chromium/Local State",
                    std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> problems;
    const std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
    fuzz::Check(problems.empty(), "any Local State is read");
    fuzz::Check(profiles.size() == 2 && fs::path(profiles[0].m_strFolder).filename() == "Default",
                "each profile is listed once, the default first");
    for (const CBrowserProfile& profile : profiles) {
        fuzz::Check(profile.m_kind == CBrowserProfile::CHROMIUM &&
                        profile.m_strName.starts_with("Chromium (") &&
                        profile.m_strName.ends_with(")"),
                    "a profile is Chromium's, under a name");
    }
    return 0;
}
