#pragma once

#include "threads/Progress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A file that bookmarks or the browsers' profiles are read from, opened as the list itself
// is: a regular file only, opened without waiting for a pipe or a device, a link followed
// only when it is the user's own. It is read a piece at a time, never past its limit; the
// progress counts its pieces towards its size, and a cancelled progress stops the reading.
// Every failure raises CExternalError: the given first line, then the reason.
class CSourceFile {
public:
    // Bookmark files and databases; the small files of the profiles' search.
    static constexpr std::uint64_t kSourceLimit = std::uint64_t(2) << 30;
    static constexpr std::uint64_t kSettingsLimit = std::uint64_t(16) << 20;

    CSourceFile(const std::string& path, std::string strCannotRead, CProgress* pProgress = nullptr,
                std::uint64_t nLimit = kSourceLimit);
    // A bookmark file, which messages name as such.
    static CSourceFile OfBookmarks(const std::string& path, CProgress* pProgress = nullptr);
    // Nothing when the path names no file.
    static std::optional<CSourceFile> OpenIfPresent(const std::string& path,
                                                    std::string strCannotRead,
                                                    CProgress* pProgress = nullptr,
                                                    std::uint64_t nLimit = kSourceLimit);
    CSourceFile(CSourceFile&& other) noexcept;
    ~CSourceFile();
    CSourceFile& operator=(CSourceFile&&) = delete;

    std::uint64_t Size() const { return m_nSize; } // as it was opened
    std::uint64_t SizeOnDisk() const { return m_nSizeOnDisk; }

    // The next bytes; empty at the end of the file. Valid until the next read.
    std::string_view Read();
    std::string ReadAll();
    void Rewind(); // the progress starts again too

    [[noreturn]] void Fail(const std::string& reason) const;

private:
    CSourceFile(std::string strCannotRead, CProgress* pProgress, std::uint64_t nLimit);
    bool Open(const std::string& path, bool bMayBeMissing);
    [[noreturn]] void FailTooLarge() const;

    std::string m_strCannotRead;
    CProgress* m_pProgress;
    std::uint64_t m_nLimit;
    int m_fd = -1;
    std::uint64_t m_nSize = 0;
    std::uint64_t m_nSizeOnDisk = 0;
    std::uint64_t m_nRead = 0;
    std::unique_ptr<char[]> m_buffer;
};
