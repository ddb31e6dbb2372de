#pragma once

#include "threads/Progress.h"

#include <filesystem>
#include <string>

// A copy of a browser profile's database (Firefox's places.sqlite unless another is named) and
// its log as they stood at one moment, which
// is a state SQLite can read, in a folder of the temporary folder that only the user can
// enter and that goes with the copy. The folder stays locked while the copy lives: one whose
// lock nobody holds was left by an import that was killed, and the next copy removes it.
// A source far larger than the blocks it takes on disk is not copied. Raises CExternalError,
// and CProgress::CCancelled.
class CPlacesCopy {
public:
    CPlacesCopy(const std::filesystem::path& profileFolder, CProgress* pProgress,
                std::string strDatabase = "places.sqlite");
    ~CPlacesCopy();
    CPlacesCopy(const CPlacesCopy&) = delete;
    CPlacesCopy& operator=(const CPlacesCopy&) = delete;

    std::filesystem::path Database() const { return m_folder / m_strDatabase; }

private:
    void MakeFolder();
    void RemoveFolder();
    void CopyWhole(const std::filesystem::path& database, CProgress* pProgress) const;
    void CopyOnce(const std::filesystem::path& database, const std::filesystem::path& log,
                  CProgress* pProgress) const;

    std::string m_strDatabase; // its file name, in the profile and in the copy's folder
    std::filesystem::path m_folder;
    int m_lock = -1; // the folder, opened and locked
};
