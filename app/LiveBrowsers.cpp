#include "app/LiveBrowsers.h"

#include "external/ExternalError.h"
#include "external/LiveBookmarks.h"
#include "os/CodePage.h"
#include "os/String.h"
#include "platform/WindowThread.h"
#include "search/BookmarkSearch.h"

#include <memory>
#include <string>
#include <utility>

namespace {

// The text in the system code page: the one read itself when the code page left it as it was.
std::string Taken(std::string& read, const CString& converted) {
    return converted.str() == read ? std::move(read) : converted.str();
}

// The bookmarks as the search holds them: in the system code page, each placed by the
// profile's name and its folders; one the code page cannot hold is left out. Each text read
// goes as it is taken, so that the two lists are seldom held whole at once, and the bookmarks
// read one after another in a folder share its place.
std::shared_ptr<const CBrowserList> SearchedList(const CBrowserProfile& profile, CBookmarks read) {
    std::vector<CBrowserBookmark> bookmarks;
    bookmarks.reserve(read.size());
    std::string folder;
    std::shared_ptr<const std::string> pPlace;
    for (CBookmark& bookmark : read) {
        if (!pPlace || bookmark.m_strFolder != folder) {
            folder = std::move(bookmark.m_strFolder);
            std::string place = folder.empty()
                                    ? profile.m_strName
                                    : profile.m_strName + std::string(kFolderSeparator) + folder;
            CString shownPlace;
            pPlace = FromUtf8(place, shownPlace)
                         ? std::make_shared<const std::string>(Taken(place, shownPlace))
                         : nullptr;
        }
        CString title;
        CString url;
        if (pPlace && FromUtf8(bookmark.m_strUrl, url) && FromUtf8(bookmark.m_strTitle, title)) {
            std::string urlText = Taken(bookmark.m_strUrl, url);
            std::string titleText = title.IsEmpty() ? urlText : Taken(bookmark.m_strTitle, title);
            bookmarks.push_back({std::move(titleText), std::move(urlText), pPlace});
        }
        bookmark = {};
    }
    read = {}; // gone before the list is folded
    return std::make_shared<const CBrowserList>(std::move(bookmarks));
}

} // namespace

CLiveBrowsers::CLiveBrowsers(CBookmarkSearch& search)
    : m_search(search), m_reader([this](std::stop_token stop) { ReadOnThread(stop); }) {
    m_watch.OnChanged([this] { OnFilesChanged(); });
}

CLiveBrowsers::~CLiveBrowsers() {
    m_stopping.Cancel();
    m_reader.request_stop();
    m_reader.join();
}

void CLiveBrowsers::Follow(std::vector<CBrowserProfile> profiles) {
    ++m_nGeneration;
    std::vector<CFollowed> followed;
    std::vector<CString> files;
    for (CBrowserProfile& profile : profiles) {
        for (const std::string& file : BookmarkFiles(profile))
            files.emplace_back(file);
        CFollowed& added =
            followed.emplace_back(CFollowed{std::move(profile), {}, {}, false, {}, {}});
        for (const CFollowed& before : m_followed) {
            if (before.profile.m_strFolder == added.profile.m_strFolder)
                added.bookmarks = before.bookmarks;
        }
    }
    m_followed = std::move(followed);
    {
        const std::lock_guard lock(m_mutex);
        m_reads.clear();
    }
    GiveToSearch();
    for (std::size_t k = 0; k < m_followed.size(); ++k) {
        m_followed[k].seen = BookmarkFilesStamp(m_followed[k].profile);
        StartReading(k);
    }
    m_watch.Watch(files);
}

std::string CLiveBrowsers::ProblemOf(const std::string& folder) const {
    for (const CFollowed& followed : m_followed) {
        if (followed.profile.m_strFolder == folder)
            return followed.problem;
    }
    return {};
}

// A browser writes its files in bursts: a profile whose files changed is read once they have
// stood still since the last look, and one read meanwhile is looked at again once it is done.
void CLiveBrowsers::OnFilesChanged() {
    bool bUnsettled = false;
    for (std::size_t k = 0; k < m_followed.size(); ++k) {
        CFollowed& followed = m_followed[k];
        const std::string stamp = BookmarkFilesStamp(followed.profile);
        if (stamp != followed.seen) {
            followed.seen = stamp;
            bUnsettled = bUnsettled || stamp != followed.read;
        } else if (stamp != followed.read && !followed.bReading) {
            StartReading(k);
        }
    }
    if (bUnsettled)
        m_watch.CallAgainLater();
}

void CLiveBrowsers::StartReading(std::size_t k) {
    CFollowed& followed = m_followed[k];
    followed.read = followed.seen;
    followed.bReading = true;
    {
        const std::lock_guard lock(m_mutex);
        m_reads.push_back({m_nGeneration, k, followed.profile});
    }
    m_wake.notify_one();
}

void CLiveBrowsers::ReadOnThread(std::stop_token stop) {
    for (;;) {
        CRead read;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_reads.empty(); }))
                return;
            read = std::move(m_reads.front());
            m_reads.pop_front();
        }
        std::shared_ptr<const CBrowserList> bookmarks;
        std::string problem;
        try {
            bookmarks = SearchedList(read.profile, ReadLiveBookmarks(read.profile, &m_stopping));
        } catch (const CExternalError& error) {
            problem = error.what();
        } catch (const CProgress::CCancelled&) {
            return;
        }
        PostToWindowThread([this, living = std::weak_ptr(m_pLiving), read = std::move(read),
                            bookmarks = std::move(bookmarks),
                            problem = std::move(problem)]() mutable {
            if (living.lock())
                Took(read, std::move(bookmarks), std::move(problem));
        });
    }
}

void CLiveBrowsers::Took(const CRead& read, std::shared_ptr<const CBrowserList> bookmarks,
                         std::string problem) {
    if (read.nGeneration != m_nGeneration)
        return;
    CFollowed& followed = m_followed[read.k];
    followed.bReading = false;
    followed.bookmarks = std::move(bookmarks);
    followed.problem = std::move(problem);
    GiveToSearch();
    OnFilesChanged();
}

void CLiveBrowsers::GiveToSearch() {
    m_lists.clear();
    for (const CFollowed& followed : m_followed) {
        if (followed.bookmarks)
            m_lists.push_back(followed.bookmarks);
    }
    m_search.SetBrowserLists(m_lists);
    if (m_onChanged)
        m_onChanged();
}
