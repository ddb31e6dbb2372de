#pragma once

#include "external/BrowserProfiles.h"
#include "platform/FolderWatch.h"
#include "search/BrowserList.h"
#include "threads/Progress.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class CBookmarkSearch;

// The bookmarks of the browser profiles the user chose, for the search to find beside the
// list's own. Each profile is read on a thread of this object's own, at once and again once
// its files have changed and then stood still between two looks; the browser's files are
// copied as an import copies them, never held open. A profile that cannot be read has no
// bookmarks found until it can again, and why is kept for the settings to show.
class CLiveBrowsers {
public:
    explicit CLiveBrowsers(CBookmarkSearch& search);
    ~CLiveBrowsers();
    CLiveBrowsers(const CLiveBrowsers&) = delete;
    CLiveBrowsers& operator=(const CLiveBrowsers&) = delete;

    // Follows these profiles in place of those before, each read at once; the bookmarks of
    // one followed before are found until it has been read again.
    void Follow(std::vector<CBrowserProfile> profiles);
    // Why a followed profile's bookmarks are not found, in Japanese; empty while they are.
    std::string ProblemOf(const std::string& folder) const;
    // The bookmarks the search finds now, and a call on the window's thread each time they
    // change.
    const std::vector<std::shared_ptr<const CBrowserList>>& Lists() const { return m_lists; }
    void OnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

private:
    struct CFollowed {
        CBrowserProfile profile;
        std::string seen; // the stamp of its files at the last look
        std::string read; // the stamp its last read began at
        bool bReading = false;
        std::shared_ptr<const CBrowserList> bookmarks;
        std::string problem;
    };
    struct CRead {
        std::uint64_t nGeneration;
        std::size_t k;
        CBrowserProfile profile;
    };

    void OnFilesChanged();
    void StartReading(std::size_t k);
    void ReadOnThread(std::stop_token stop);
    void Took(const CRead& read, std::shared_ptr<const CBrowserList> bookmarks,
              std::string problem);
    void GiveToSearch();

    CBookmarkSearch& m_search;
    std::vector<CFollowed> m_followed;
    std::vector<std::shared_ptr<const CBrowserList>> m_lists; // of those read
    std::function<void()> m_onChanged;
    std::uint64_t m_nGeneration = 0; // one more each Follow: what an older one read is dropped
    CFolderWatch m_watch;
    // Gone with this object: a read posted to the window's thread after then is dropped.
    const std::shared_ptr<bool> m_pLiving = std::make_shared<bool>(true);
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<CRead> m_reads; // waiting for the thread
    CProgress m_stopping;      // cancelled as the window goes: the read under way stops
    std::jthread m_reader;     // the last member, so that it stops first
};
