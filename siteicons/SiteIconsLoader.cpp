#include "siteicons/SiteIconsLoader.h"

#include "external/Favicons.h"
#include "platform/WindowThread.h"
#include "siteicons/IconCacheFile.h"
#include "siteicons/SiteIconRefresh.h"
#include "threads/Parallel.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// A browser writes its icon database as pages are visited: one look after another at most this
// often, however often it writes.
constexpr auto kLeastBetweenRefreshes = std::chrono::seconds(5);
// Pages copied at one turn of the window thread: well under a millisecond's work.
constexpr std::size_t kPagesPerTurn = 10'000;

// A list's pages as a refresh reads them: each part's bytes in a block of its own, a few
// blocks in all, not a string for each page, which the window's thread would allocate and
// the refresh's thread free, taking turns at the allocator's lock.
struct CPages {
    std::vector<std::vector<char>> blocks;
    std::vector<std::string_view> pages; // into the blocks

    void Add(const std::vector<std::string_view>& part) {
        std::size_t nBytes = 0;
        for (const std::string_view page : part)
            nBytes += page.size();
        char* at = blocks.emplace_back(nBytes).data();
        for (const std::string_view page : part) {
            pages.emplace_back(at, page.size());
            at = std::copy(page.begin(), page.end(), at);
        }
    }
};

} // namespace

struct CSiteIconsLoader::Impl : std::enable_shared_from_this<Impl> {
    std::optional<CIconCacheFile> cache;
    std::vector<CBrowserProfile> profiles;
    std::vector<std::string> stamps; // each profile's, as last looked at
    PagesSource pagesOf;
    CPages gathered; // of the next refresh, while they are taken
    std::shared_ptr<const CSiteIcons> icons = CSiteIcons::FromBytes({});
    std::function<void()> onChanged;
    CFolderWatch watch;

    bool bCacheRead = false;
    bool bRunning = false;
    bool bAgain = false;
    std::thread worker;
    std::thread freeing; // of the icons last replaced
    std::shared_ptr<CProgress> progress;
    std::chrono::steady_clock::time_point lastEnd;

    void Launch() {
        if (!cache)
            return;
        if (bRunning) {
            bAgain = true;
            return;
        }
        if (worker.joinable())
            worker.join();
        bRunning = true;
        bAgain = false;
        progress = std::make_shared<CProgress>();
        gathered = {};
        Gather(progress);
    }

    // The list's pages taken a part at each turn of the window thread's loop, so that a key
    // typed meanwhile waits for one part at most, not for a copy of the whole list.
    void Gather(const std::shared_ptr<CProgress>& gathering) {
        if (gathering->IsCancelled())
            return;
        if (!profiles.empty()) {
            const std::size_t nFrom = gathered.pages.size();
            gathered.Add(pagesOf(nFrom, kPagesPerTurn));
            if (gathered.pages.size() == nFrom + kPagesPerTurn) {
                PostToWindowThread([weak = weak_from_this(), gathering] {
                    if (const auto self = weak.lock())
                        self->Gather(gathering);
                });
                return;
            }
        }
        Refresh(std::exchange(gathered, {}));
    }

    void Refresh(CPages pages) {
        const bool bReadCache = !std::exchange(bCacheRead, true);
        const auto notBefore = lastEnd + kLeastBetweenRefreshes;
        worker = std::thread([weak = weak_from_this(), cacheFile = *cache, profiles = profiles,
                              pages = std::move(pages), current = icons, bReadCache, notBefore,
                              progress = progress]() mutable {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            std::shared_ptr<const CSiteIcons> made;
            try {
                if (bReadCache) {
                    current = cacheFile.Read();
                    PostToWindowThread([weak, current] {
                        if (const auto self = weak.lock())
                            self->Take(current);
                    });
                }
                while (std::chrono::steady_clock::now() < notBefore) {
                    progress->ThrowIfCancelled();
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                made = RefreshSiteIcons(profiles, pages.pages, *current, progress.get());
                if (made)
                    cacheFile.Write(*made); // a cache not written is made again next time
                pages = {};
                GiveBackFreedMemory();
            } catch (const CProgress::CCancelled&) {
                return;
            }
            PostToWindowThread([weak, made] {
                if (const auto self = weak.lock())
                    self->Done(made);
            });
        });
    }

    void Take(std::shared_ptr<const CSiteIcons> taken) {
        Free(std::exchange(icons, std::move(taken)));
        if (onChanged)
            onChanged();
    }

    // On a thread of its own: 100,000 sites' icons take the window's thread some 20 ms to
    // free.
    void Free(std::shared_ptr<const CSiteIcons> old) {
        if (freeing.joinable())
            freeing.join();
        freeing = std::thread([old = std::move(old)]() mutable {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            old.reset();
            GiveBackFreedMemory();
        });
    }

    void Done(std::shared_ptr<const CSiteIcons> made) {
        bRunning = false;
        lastEnd = std::chrono::steady_clock::now();
        if (made)
            Take(std::move(made));
        if (bAgain)
            Launch();
    }

    void Stop() {
        if (progress)
            progress->Cancel();
        if (worker.joinable())
            worker.join();
        if (freeing.joinable())
            freeing.join();
        bRunning = bAgain = bCacheRead = false;
        gathered = {};
        watch.Watch({});
    }

    // A look at each profile's icon database, from its folder's watch: another stamp is a change.
    void ProfilesChanged() {
        std::vector<std::string> now;
        for (const CBrowserProfile& profile : profiles)
            now.push_back(IconsStamp(profile));
        if (now != stamps) {
            stamps = std::move(now);
            Launch();
        }
    }
};

CSiteIconsLoader::CSiteIconsLoader() : m_pImpl(std::make_shared<Impl>()) {
    m_pImpl->watch.OnChanged([pImpl = m_pImpl.get()] { pImpl->ProfilesChanged(); });
}

CSiteIconsLoader::~CSiteIconsLoader() {
    m_pImpl->Stop();
}

void CSiteIconsLoader::Start(const std::string& listPath,
                             const std::vector<CBrowserProfile>& profiles, PagesSource pagesOf) {
    Impl& d = *m_pImpl;
    d.Stop();
    d.cache.emplace(listPath);
    d.profiles = profiles;
    d.pagesOf = std::move(pagesOf);
    d.stamps.clear();
    std::vector<CString> files;
    for (const CBrowserProfile& profile : profiles) {
        d.stamps.push_back(IconsStamp(profile));
        const std::string database = profile.m_strFolder + "/" + FaviconsFileName(profile.m_kind);
        files.emplace_back(database);
        files.emplace_back(database + "-wal");
    }
    d.Launch();
    d.watch.Watch(files);
}

void CSiteIconsLoader::Stop() {
    m_pImpl->Stop();
    m_pImpl->cache.reset();
    m_pImpl->Take(CSiteIcons::FromBytes({}));
}

void CSiteIconsLoader::ListChanged() {
    if (m_pImpl->cache)
        m_pImpl->Launch();
}

void CSiteIconsLoader::OnChanged(std::function<void()> onChanged) {
    m_pImpl->onChanged = std::move(onChanged);
}

bool CSiteIconsLoader::IsIdle() const {
    return !m_pImpl->bRunning;
}

PicturePtr CSiteIconsLoader::Find(std::string_view url) const {
    return m_pImpl->icons->Find(url);
}

std::size_t CSiteIconsLoader::GetCount() const {
    return m_pImpl->icons->GetCount();
}
