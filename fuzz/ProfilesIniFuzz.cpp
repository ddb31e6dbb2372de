// Any bytes as Firefox's profiles.ini: read without a problem, and each profile listed is a
// folder with a places.sqlite, listed once, under its browser's name. The home is the fuzz
// folder, with two profiles beside profiles.ini and one outside it ("elsewhere").
#include "FuzzFolder.h"

#include "external/BrowserProfiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bPrepared = [] {
        for (const char* folder : {".mozilla/firefox/a1b2c3d4.default-release",
                                   ".mozilla/firefox/Profiles/work", "elsewhere"}) {
            fs::create_directories(folder);
            fuzz::WriteFile((std::string(folder) + "/places.sqlite").c_str(), "");
        }
        const fs::path home = fs::current_path();
        return setenv("HOME", home.c_str(), 1) == 0 &&
               setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1) == 0;
    }();
    fuzz::Check(bPrepared, "the home and its profiles are made");
    fuzz::WriteFile(".mozilla/firefox/profiles.ini",
                    std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> problems;
    const std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
    fuzz::Check(problems.empty(), "any profiles.ini is read");
    std::set<fs::path> folders;
    for (const CBrowserProfile& profile : profiles) {
        fuzz::Check(profile.m_kind == CBrowserProfile::FIREFOX &&
                        profile.m_strName.starts_with("Firefox (") &&
                        profile.m_strName.ends_with(")"),
                    "a profile is Firefox's, under its name");
        std::error_code error;
        fuzz::Check(fs::is_regular_file(fs::path(profile.m_strFolder) / "places.sqlite", error),
                    "a profile listed has its places");
        fuzz::Check(folders.insert(fs::canonical(profile.m_strFolder, error)).second,
                    "each profile is listed once");
    }
    return 0;
}
