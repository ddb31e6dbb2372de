#pragma once

#include "external/BrowserProfiles.h"
#include "platform/FolderWatch.h"
#include "siteicons/SiteIcons.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The icons of a list's sites while the window shows them: the list's cache read, then made
// current from the browsers' profiles, each on a thread of its own at the lowest priority, and
// made current again when a profile's icon database changes or the list does. Nothing is
// fetched from the sites. Lives on the window's thread.
class CSiteIconsLoader {
public:
    // The list's pages (its URLs) from nFrom on, at most nMost of them: fewer only at the
    // list's end. Asked for on this thread before each refresh, a part at a time, and copied
    // at once: they need to hold only until the list changes.
    using PagesSource =
        std::function<std::vector<std::string_view>(std::size_t nFrom, std::size_t nMost)>;

    CSiteIconsLoader();
    ~CSiteIconsLoader(); // stops the thread's work and waits for it
    CSiteIconsLoader(const CSiteIconsLoader&) = delete;
    CSiteIconsLoader& operator=(const CSiteIconsLoader&) = delete;

    // Starts on listPath's cache and these profiles, in place of what it worked on before.
    void Start(const std::string& listPath, const std::vector<CBrowserProfile>& profiles,
               PagesSource pagesOf);
    void Stop(); // and forgets the icons
    // The list changed: its new sites' icons are looked for.
    void ListChanged();
    // Called on this thread each time the icons change.
    void OnChanged(std::function<void()> onChanged);
    // Whether no work is waiting or running: the icons are as current as they will be.
    bool IsIdle() const;

    // The icon of url's site; null when it has none.
    PicturePtr Find(std::string_view url) const;
    std::size_t GetCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_pImpl;
};
