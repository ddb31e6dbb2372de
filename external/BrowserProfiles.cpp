/*
 * Finds the browser profiles in the user's home that hold bookmarks, and reads the bookmarks of
 * one of them. The search walks two fixed tables of folders: for the Firefox family, profiles.ini
 * names the profiles; for the Chromium family, the subfolders themselves are looked through and
 * "Local State" only supplies their names. Both feed one list without repeats, Firefox's first,
 * each entry labelled "browser (profile)". A settings file that fails to read adds a message to
 * the caller's problems and does not end the search.
 */
#include "external/BrowserProfiles.h"
#include "os/Translate.h"

#include "external/ChromiumBookmarks.h"
#include "external/ExternalError.h"
#include "external/FirefoxPlaces.h"
#include "external/SourceFile.h"
#include "os/UserFolders.h"
#include "os/VisibleName.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// A folder where a browser may keep its profiles, and the name shown for it. The folder need not
// exist, and several places may share a name.
struct CBrowserPlace {
    const char* m_pszName;
    fs::path m_folder;
};

fs::path ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

// Where profiles.ini stands: a current Firefox in a fresh home, the older place, the snap
// and the flatpak, and the relatives that keep Firefox's layout.
std::vector<CBrowserPlace> FirefoxPlaces() {
    const fs::path home = HomeFolder();
    return {
        {"Firefox", ConfigHome() / "mozilla/firefox"},
        {"Firefox", home / ".mozilla/firefox"},
        {"Firefox", home / "snap/firefox/common/.mozilla/firefox"},
        {"Firefox", home / ".var/app/org.mozilla.firefox/.mozilla/firefox"},
        {"Firefox", home / ".var/app/org.mozilla.firefox/config/mozilla/firefox"},
        {"LibreWolf", home / ".librewolf"},
        {"Waterfox", home / ".waterfox"},
    };
}

std::vector<CBrowserPlace> ChromiumPlaces() {
    const fs::path config = ConfigHome();
    return {
        {"Chromium", config / "chromium"},
        {"Google Chrome", config / "google-chrome"},
        {"Google Chrome Beta", config / "google-chrome-beta"},
        {"Google Chrome Dev", config / "google-chrome-unstable"},
        {"Brave", config / "BraveSoftware/Brave-Browser"},
        {"Vivaldi", config / "vivaldi"},
        {"Microsoft Edge", config / "microsoft-edge"},
        {"Microsoft Edge Beta", config / "microsoft-edge-beta"},
        {"Microsoft Edge Dev", config / "microsoft-edge-dev"},
    };
}

// With the error code overload, a path that is missing or cannot be examined counts as no file
// instead of raising.
bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// One of the small files that name the profiles, whole; nothing when there is none.
std::optional<std::string> ReadSettings(const fs::path& path) {
    std::optional<CSourceFile> file = CSourceFile::OpenIfPresent(
        path.string(),
        Format(Tr("ブラウザのプロファイルの一覧（%s）を読み込めません。"),
               VisibleName(path.string()).c_str()),
        nullptr, CSourceFile::kSettingsLimit);
    return file ? std::optional(file->ReadAll()) : std::nullopt;
}

// The [Profile...] sections of profiles.ini, in the file's order: each name and folder.
std::vector<std::pair<std::string, fs::path>> ReadProfilesIni(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> profiles;
    std::istringstream ini(ReadSettings(folder / "profiles.ini").value_or(""));
    std::string name;
    std::string path;
    bool bRelative = true;
    bool bProfile = false;
    // A section is complete only when the next header or the end of the file is reached, so this
    // runs at both.
    auto endSection = [&] {
        // Sections without a Path, or not headed [Profile...], are dropped. With
        // Path=Profiles/ab.default the result is that path under folder, unless IsRelative=0 makes
        // it stand alone.
        if (bProfile && !path.empty())
            profiles.emplace_back(name, bRelative ? folder / path : fs::path(path));
        name.clear();
        path.clear();
        bRelative = true;
    };
    for (std::string line; std::getline(ini, line);) {
        // getline leaves the carriage return of a CRLF file, which would otherwise become part of
        // the name or path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            // Comes before bProfile changes, since the flag must still describe the section being
            // closed.
            endSection();
            bProfile = line.starts_with("[Profile");
        } else if (line.starts_with("Name=")) {
            name = line.substr(5);
        } else if (line.starts_with("Path=")) {
            path = line.substr(5);
        } else if (line.starts_with("IsRelative=")) {
            // Anything but "0" means relative, as does a section without the key.
            bRelative = line.substr(11) != "0";
        }
    }
    endSection();
    return profiles;
}

// Chromium names its profile folders "Default", "Profile 1", ...; the first comes first.
std::vector<fs::path> ChromiumProfileFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    std::error_code error;
    // A folder that does not exist sets error at once and gives an empty list; an error midway
    // ends the walk but keeps what was found.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (IsFile(it->path() / "Bookmarks"))
            folders.push_back(it->path());
    }
    // After "Default" the order is that of the text, not of the numbers: "Profile 10" comes before
    // "Profile 2".
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        const bool bDefaultA = a.filename() == "Default";
        const bool bDefaultB = b.filename() == "Default";
        return bDefaultA != bDefaultB ? bDefaultA : a < b;
    });
    return folders;
}

// The names the user gave the profiles, which Chromium keeps in "Local State", by folder.
std::map<std::string, std::string> ChromiumProfileNames(const fs::path& folder) {
    std::map<std::string, std::string> names;
    // Only the levels down to the names are kept, so that a file nested deep elsewhere takes
    // little memory.
    const auto shallow = [](int depth, nlohmann::json::parse_event_t, const nlohmann::json&) {
        // The root is depth 0, "profile" 1, "info_cache" 2, a profile's object 3 and its "name" 4.
        // A lower limit would lose the names.
        return depth <= 4;
    };
    // The final false turns off parse exceptions: missing or malformed text gives a discarded
    // value, on which at() below raises the exception that is caught there.
    const nlohmann::json state =
        nlohmann::json::parse(ReadSettings(folder / "Local State").value_or(""), shallow, false);
    try {
        for (const auto& [dir, info] : state.at("profile").at("info_cache").items()) {
            // An entry without a textual name is passed over, and its profile is shown by its
            // folder's name.
            if (info.is_object() && info.contains("name") && info["name"].is_string())
                names[dir] = info["name"];
        }
    } catch (const nlohmann::json::exception&) {
        // Without it, or in a shape not known, the folders' own names serve.
    }
    return names;
}

} // namespace

std::vector<CBrowserProfile> FindBrowserProfiles(std::vector<std::string>& problems) {
    std::vector<CBrowserProfile> profiles;
    std::set<fs::path> seen;
    // Resolving symbolic links first lets a folder reached by two routes be listed once, under the
    // place that comes first. A folder that cannot be resolved is left out. The path stored is the
    // one found, not the resolved one.
    auto add = [&](CBrowserProfile::Kind kind, const std::string& name, const fs::path& folder) {
        std::error_code error;
        const fs::path canonical = fs::canonical(folder, error);
        if (!error && seen.insert(canonical).second)
            profiles.push_back({kind, name, folder.string()});
    };
    // A file that cannot be read is told of, and the search goes on without it.
    const auto reading = [&](const auto& read) -> decltype(read()) {
        // The declared return type lets the {} below be an empty result of whatever read returns.
        // For Chromium that means no names, yet its profiles are still listed by folder.
        try {
            return read();
        } catch (const CExternalError& error) {
            problems.emplace_back(error.what());
            return {};
        }
    };
    for (const CBrowserPlace& place : FirefoxPlaces()) {
        for (const auto& [name, folder] :
             reading([&] { return ReadProfilesIni(place.m_folder); })) {
            // profiles.ini can name a profile that has no bookmark database, and such a one is not
            // offered.
            if (IsFile(folder / "places.sqlite"))
                add(CBrowserProfile::FIREFOX, std::string(place.m_pszName) + " (" + name + ")",
                    folder);
        }
    }
    for (const CBrowserPlace& place : ChromiumPlaces()) {
        const std::map<std::string, std::string> names =
            reading([&] { return ChromiumProfileNames(place.m_folder); });
        for (const fs::path& folder : ChromiumProfileFolders(place.m_folder)) {
            // Names are keyed by the folder's last component. "Profile 1" named "Work" is shown as
            // "Google Chrome (Work)", and without a name as "Google Chrome (Profile 1)".
            const auto name = names.find(folder.filename());
            add(CBrowserProfile::CHROMIUM,
                std::string(place.m_pszName) + " (" +
                    (name != names.end() ? name->second : folder.filename().string()) + ")",
                folder);
        }
    }
    return profiles;
}

CBookmarks ReadBrowserProfile(const CBrowserProfile& profile, CProgress* pProgress) {
    // The Firefox reader is given the profile folder, the Chromium one the Bookmarks file inside
    // it.
    if (profile.m_kind == CBrowserProfile::FIREFOX)
        return ReadFirefoxPlaces(profile.m_strFolder, pProgress);
    return ReadChromiumBookmarks((fs::path(profile.m_strFolder) / "Bookmarks").string(), pProgress);
}
