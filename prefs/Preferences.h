#pragma once

#include "prefs/IniText.h"
#include "prefs/PrefKeys.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// The user's own settings, beside no list: $XDG_CONFIG_HOME/quivermark/quivermark.conf, an INI
// file. It is read as the program's other files are (a regular file, links only of the user's
// own, a size limit) and written by the same safe save; what the program does not know in it
// (other keys and sections, comments) is kept. A file that cannot be read whole gives every
// key its default and is never written over.
class CPreferences {
public:
    static std::string DefaultPath();
    // Ample for a few keys, and whatever the user adds.
    static constexpr std::uint64_t kFileLimit = std::uint64_t(1) << 20;

    // Reads the file; a missing one is no problem.
    explicit CPreferences(std::string path = DefaultPath());

    // Why the file was not read, in Japanese, the first time it is asked; empty when it was
    // read or was not there.
    std::string TakeLoadProblem() { return std::exchange(m_strLoadProblem, {}); }

    bool Get(const CBoolPref& pref) const;
    std::string Get(const CTextPref& pref) const;
    std::vector<std::string> Get(const CListPref& pref) const;
    // Changes the value in memory, for Save to write. A text holding a line break is not taken.
    void Set(const CBoolPref& pref, bool bValue);
    void Set(const CTextPref& pref, std::string_view value);
    void Set(const CListPref& pref, const std::vector<std::string>& values);

    // Writes the values set since the file was read into the file as it stands now, so that
    // what another program wrote to other keys meanwhile stays; the folder is made, private,
    // when it is missing. Empty, or why nothing was written, in Japanese.
    std::string Save();

private:
    std::string m_strPath;
    CIniText m_text;
    bool m_bRefused = false; // not read whole: never written over
    std::string m_strLoadProblem;
    // What Save writes: the section and key (or prefix) of each change, and the change.
    std::vector<std::tuple<std::string, std::string, std::function<void(CIniText&)>>> m_changes;
    void Change(std::string_view section, std::string_view key,
                std::function<void(CIniText&)> change);
};
