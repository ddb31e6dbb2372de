#include "store/UrlStore.h"

#include "os/FileException.h"
#include "store/StoreRefusal.h"
#include "threads/Parallel.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <numeric>
#include <utility>

namespace {

const CString kDefaultHomePage("https://example.com/");
// Freeing a shorter list costs less than starting a thread.
constexpr size_t kFreedAside = 50'000;
// A walk over fewer entries ends sooner than another thread starts (0.17 ms over 50,000).
constexpr size_t kWalkedInParts = 50'000;
// A change of more entries than this is told as the whole list replaced: told one at a time,
// each entry costs the indexes and the search some 20 microseconds, while building them
// afresh on their own threads costs the same whatever changed.
constexpr size_t kChangedOneByOne = 1000;

} // namespace

CUrlStore::CUrlStore() : CUrlStore(nullptr) {}

CUrlStore::CUrlStore(CListReadAhead* pReadAhead, std::chrono::nanoseconds listSettleTime)
    : m_strListPath(kListName), m_strHomePage(kDefaultHomePage), m_strSettingsPath(kSettingsName),
      m_listSettleTime(listSettleTime) {
    // No command is running yet to report a failed file: keep it for the main window.
    for (const FileSelector file : {FILE_SETTINGS, FILE_LIST}) {
        try {
            if (file == FILE_LIST && pReadAhead && TakeReadAhead(*pReadAhead))
                continue;
            Load(file);
        } catch (const CFileException& error) {
            AddLoadProblem(error.GetErrorMessage());
        }
    }
}

CUrlStore::~CUrlStore() = default;

int CUrlStore::GetCount() const {
    return static_cast<int>(m_entries.size());
}

CString CUrlStore::GetTitle(int i) const {
    return m_entries[i - 1].GetTitle();
}

CString CUrlStore::GetUrl(int i) const {
    return m_entries[i - 1].GetUrl();
}

int CUrlStore::FindTitle(CString title) const {
    if (m_titleIndex.Ready())
        return m_titleIndex.FirstEqual(title.str());
    return Walk(false, [&](std::string_view text) { return text == title.str(); });
}

int CUrlStore::FindUrl(CString url) const {
    if (m_urlIndex.Ready())
        return m_urlIndex.FirstEqual(url.str());
    return Walk(true, [&](std::string_view text) { return text == url.str(); });
}

CUrlStore::Duplicates CUrlStore::FindDuplicates(const CString& title, const CString& url) const {
    return {FindTitle(title), FindUrl(url)};
}

int CUrlStore::FindPrefix(bool bUrl, const CString& prefix) const {
    const CPrefixIndex& index = bUrl ? m_urlIndex : m_titleIndex;
    if (index.Ready())
        return index.FirstWithPrefix(prefix.str());
    return Walk(bUrl, [&](std::string_view text) {
        return !text.empty() && text.starts_with(prefix.str());
    });
}

// The first position whose URL (bUrl) or title matches; 0 when none does. A long list is
// walked only until its index is built, on several threads: one walk over a million titles
// reads a hundred megabytes, longer than a frame on one core.
template <typename Matches> int CUrlStore::Walk(bool bUrl, const Matches& matches) const {
    const size_t n = m_entries.size();
    const size_t nParts = PartsFor(n, kWalkedInParts);
    // The first match found so far: a part stops where a part before it found one.
    std::atomic<size_t> found = n;
    RunInParts(nParts, [&](size_t k) {
        for (size_t i = n * k / nParts; i < n * (k + 1) / nParts; ++i) {
            if (i >= found.load(std::memory_order_relaxed))
                return;
            if (matches(bUrl ? m_entries[i].Url() : m_entries[i].Title())) {
                size_t earlier = found.load(std::memory_order_relaxed);
                while (i < earlier && !found.compare_exchange_weak(earlier, i))
                    ;
                return;
            }
        }
    });
    return found == n ? 0 : static_cast<int>(found) + 1;
}

void CUrlStore::WaitForIndexes() {
    m_titleIndex.Wait();
    m_urlIndex.Wait();
}

void CUrlStore::KeepListsInMemory() {
    m_bListsInMemory = true;
    m_entries.CopyIntoMemory();
}

void CUrlStore::RequireWholeTexts() const {
    if (m_entries.BytesLost())
        CStoreRefusal::Throw(CStoreRefusal::notReadWhole, m_strListPath);
}

// Each text is one line of its file: a line feed pasted into a field, or a 0x1A, would end
// it early and shift every entry after it, a lone CR ends a line for many another program,
// and a list that holds a NUL is not read. All four become blanks.
CString CUrlStore::OneLine(CString text) {
    const std::string_view kBreaking("\n\r\x1a\0", 4);
    if (text.str().find_first_of(kBreaking) == std::string::npos)
        return text;
    std::string line = text.str();
    for (char& ch : line) {
        if (kBreaking.find(ch) != std::string_view::npos)
            ch = ' ';
    }
    return CString(std::move(line));
}

void CUrlStore::AddWatcher(CListWatcher* watcher) const {
    m_watchers.push_back(watcher);
}

void CUrlStore::RemoveWatcher(CListWatcher* watcher) const {
    std::erase(m_watchers, watcher);
}

// Every change of an entry begins and ends here: the indexes and the watchers stop reading the
// entries first, and are told what changed after.
void CUrlStore::BeginChange() {
    m_bListChanged = true;
    WaitForIndexes();
    for (CListWatcher* watcher : m_watchers)
        watcher->ListChanging();
}

void CUrlStore::EndChange(const CListChange& change) {
    for (CListWatcher* watcher : m_watchers)
        watcher->ListChanged(change);
}

void CUrlStore::Append(CString title, CString url) {
    BeginChange();
    m_entries.Append(CUrlEntry(OneLine(std::move(title)).str(), OneLine(std::move(url)).str()));
    m_titleIndex.Add(GetCount());
    m_urlIndex.Add(GetCount());
    EndChange({CListChange::Inserted, GetCount()});
}

void CUrlStore::Prepend(CString title, CString url) {
    BeginChange();
    m_entries.Insert(0, CUrlEntry(OneLine(std::move(title)).str(), OneLine(std::move(url)).str()));
    for (CPrefixIndex* index : {&m_titleIndex, &m_urlIndex}) {
        index->Shift(1, 1);
        index->Add(1);
    }
    EndChange({CListChange::Inserted, 1});
}

void CUrlStore::Modify(CString title, CString url, int i) {
    BeginChange();
    m_titleIndex.Remove(i);
    m_urlIndex.Remove(i);
    m_entries[i - 1] = CUrlEntry(OneLine(std::move(title)).str(), OneLine(std::move(url)).str());
    m_titleIndex.Add(i);
    m_urlIndex.Add(i);
    EndChange({CListChange::Modified, i});
}

void CUrlStore::Delete(int i) {
    BeginChange();
    m_titleIndex.Remove(i);
    m_urlIndex.Remove(i);
    m_entries.Erase(i - 1);
    m_titleIndex.Shift(i + 1, -1);
    m_urlIndex.Shift(i + 1, -1);
    EndChange({CListChange::Removed, i});
}

void CUrlStore::SwapEntries(int a, int b) {
    if (a == b)
        return;
    BeginChange();
    std::swap(m_entries[a - 1], m_entries[b - 1]);
    m_titleIndex.Swapped(a, b);
    m_urlIndex.Swapped(a, b);
    EndChange({CListChange::Swapped, a, b});
}

void CUrlStore::DeleteEntries(std::span<const int> positions) {
    if (positions.empty())
        return;
    const bool bOneByOne = BeginChangeOf(positions.size());
    if (bOneByOne) {
        for (const int p : positions) {
            m_titleIndex.Remove(p);
            m_urlIndex.Remove(p);
        }
    }
    const size_t nOld = m_entries.size();
    std::vector<std::uint32_t> newPosition(bOneByOne ? nOld + 1 : 0);
    size_t to = static_cast<size_t>(positions.front()) - 1;
    size_t next = 0;
    for (size_t from = to; from < nOld; ++from) {
        if (next < positions.size() && from + 1 == static_cast<size_t>(positions[next])) {
            ++next;
            continue;
        }
        if (bOneByOne)
            newPosition[from + 1] = static_cast<std::uint32_t>(to + 1);
        m_entries[to++] = std::move(m_entries[from]);
    }
    m_entries.resize(to);
    if (bOneByOne) {
        for (size_t p = 1; p < static_cast<size_t>(positions.front()); ++p)
            newPosition[p] = static_cast<std::uint32_t>(p);
        m_titleIndex.Renumber(newPosition);
        m_urlIndex.Renumber(newPosition);
    }
    EndChangeOf(bOneByOne, CListChange::Removed, positions);
}

void CUrlStore::InsertEntries(std::vector<std::pair<int, CUrlEntry>> entries) {
    if (entries.empty())
        return;
    std::vector<int> positions;
    positions.reserve(entries.size());
    for (const auto& [p, entry] : entries)
        positions.push_back(p);
    const bool bOneByOne = BeginChangeOf(entries.size());
    const size_t nOld = m_entries.size();
    const size_t nNew = nOld + entries.size();
    if (bOneByOne) {
        std::vector<std::uint32_t> newPosition(nOld + 1);
        size_t old = 0;
        size_t next = 0;
        for (size_t q = 1; q <= nNew; ++q) {
            if (next < positions.size() && q == static_cast<size_t>(positions[next]))
                ++next;
            else
                newPosition[++old] = static_cast<std::uint32_t>(q);
        }
        m_titleIndex.Renumber(newPosition);
        m_urlIndex.Renumber(newPosition);
    }
    // From the end, so that each entry moves once, to its place; those before the first
    // position stay.
    m_entries.resize(nNew);
    size_t from = nOld;
    for (size_t left = entries.size(), q = nNew; left > 0; --q) {
        if (q == static_cast<size_t>(entries[left - 1].first))
            m_entries[q - 1] = std::move(entries[--left].second);
        else
            m_entries[q - 1] = std::move(m_entries[--from]);
    }
    if (bOneByOne) {
        for (const int p : positions) {
            m_titleIndex.Add(p);
            m_urlIndex.Add(p);
        }
    }
    EndChangeOf(bOneByOne, CListChange::Inserted, positions);
}

void CUrlStore::MoveEntries(std::span<const int> positions, int delta) {
    if (positions.empty() || delta == 0)
        return;
    const int first = std::min(positions.front(), positions.front() + delta);
    const int last = std::max(positions.back(), positions.back() + delta);
    std::vector<int> range(static_cast<size_t>(last - first + 1));
    std::iota(range.begin(), range.end(), first);
    const bool bOneByOne = BeginChangeOf(range.size());
    if (bOneByOne) {
        for (const int p : range) {
            m_titleIndex.Remove(p);
            m_urlIndex.Remove(p);
        }
    }
    // The stretch they move through is taken out, the moving entries put at their new
    // places, and the others in the places left, in their order.
    std::vector<CUrlEntry> stretch(range.size());
    for (size_t i = 0; i < range.size(); ++i)
        stretch[i] = std::move(m_entries[first - 1 + i]);
    std::vector<bool> moving(range.size());
    std::vector<bool> filled(range.size());
    for (const int p : positions) {
        moving[p - first] = true;
        filled[p + delta - first] = true;
        m_entries[p + delta - 1] = std::move(stretch[p - first]);
    }
    for (size_t slot = 0, other = 0; slot < range.size(); ++slot) {
        if (filled[slot])
            continue;
        while (moving[other])
            ++other;
        m_entries[first - 1 + slot] = std::move(stretch[other++]);
    }
    if (bOneByOne) {
        for (const int p : range) {
            m_titleIndex.Add(p);
            m_urlIndex.Add(p);
        }
    }
    EndChangeOf(bOneByOne, CListChange::Modified, range);
}

// Whether a change of nEntries entries is told one entry at a time.
bool CUrlStore::BeginChangeOf(size_t nEntries) {
    BeginChange();
    return nEntries <= kChangedOneByOne;
}

// Removals are told from the last, insertions from the first, so that each position told is
// the entry's as the watcher's list stands then.
void CUrlStore::EndChangeOf(bool bOneByOne, CListChange::Kind kind,
                            std::span<const int> positions) {
    if (!bOneByOne) {
        m_titleIndex.Rebuild();
        m_urlIndex.Rebuild();
        EndChange({CListChange::Replaced});
        return;
    }
    if (kind == CListChange::Removed) {
        for (auto p = positions.rbegin(); p != positions.rend(); ++p)
            EndChange({kind, *p});
    } else {
        for (const int p : positions)
            EndChange({kind, p});
    }
}

void CUrlStore::TakeEntries(CUrlEntries entries) {
    m_titleIndex.Discard();
    m_urlIndex.Discard();
    for (CListWatcher* watcher : m_watchers)
        watcher->ListChanging();
    CUrlEntries old = std::exchange(m_entries, std::move(entries));
    // A million entries take tens of milliseconds to free: a long list goes on a thread of
    // its own, which the next one waits for.
    if (old.size() >= kFreedAside)
        m_oldEntries = std::jthread([old = std::move(old)] {});
    m_titleIndex.Rebuild();
    m_urlIndex.Rebuild();
    if (m_bListsInMemory)
        m_entries.CopyIntoMemory();
    m_bListChanged = false;
    EndChange({CListChange::Replaced});
}

CString CUrlStore::GetBrowser() const {
    return m_strBrowser;
}

void CUrlStore::SetBrowser(CString browser) {
    m_strBrowser = OneLine(std::move(browser));
}

CString CUrlStore::GetHomePage() const {
    return m_strHomePage;
}

void CUrlStore::SetHomePage(CString homePage) {
    m_strHomePage = OneLine(std::move(homePage));
}

CString CUrlStore::ListFileIn(const std::string& folder) {
    return CString((std::filesystem::path(folder) / kListName).string());
}

CString CUrlStore::GetListPath() const {
    return m_strListPath;
}

CString CUrlStore::GetSettingsPath() const {
    return m_strSettingsPath;
}

bool CUrlStore::IsOwnFile(const CFileIdentity& file) const {
    const CString own[] = {
        m_strListPath, m_strSettingsPath,
        ListFileIn(std::filesystem::path(m_strSettingsPath.str()).parent_path().string())};
    return file.m_inode != 0 && std::ranges::any_of(own, [&](const CString& path) {
               return CFileSignature::OfPathUnread(path).m_identity == file;
           });
}

bool CUrlStore::HasUnsavedEntries() const {
    return m_bListChanged;
}

void CUrlStore::AddUnsaved(CString title, CString url, bool bAtEnd) {
    CUrlEntry entry(OneLine(std::move(title)).str(), OneLine(std::move(url)).str());
    if (bAtEnd)
        Append(entry.GetTitle(), entry.GetUrl());
    else
        Prepend(entry.GetTitle(), entry.GetUrl());
    m_unsaved.push_back({std::move(entry), bAtEnd});
}

int CUrlStore::CountUnsaved() const {
    return static_cast<int>(m_unsaved.size());
}

std::vector<CUrlEntry> CUrlStore::TakeBlocked() {
    return std::exchange(m_blocked, {});
}

// Into the list just read, in the order they were added. One that the file now holds as it
// is has reached it; one whose title or URL another entry holds is left to the user.
void CUrlStore::PutBackUnsaved() {
    for (Unsaved& unsaved : std::exchange(m_unsaved, {})) {
        const CUrlEntry& entry = unsaved.entry;
        const Duplicates duplicates = FindDuplicates(entry.GetTitle(), entry.GetUrl());
        if (duplicates.nTitle != 0 && UrlAt(duplicates.nTitle) == entry.Url())
            continue;
        if (duplicates.Any()) {
            m_blocked.push_back(entry);
            continue;
        }
        AddUnsaved(entry.GetTitle(), entry.GetUrl(), unsaved.bAtEnd);
    }
}

bool CUrlStore::RefusesSave(FileSelector file) const {
    return m_bRefused[file];
}

CString CUrlStore::TakeLoadProblems() {
    return std::exchange(m_strLoadProblems, CString());
}

CString& CUrlStore::PathOf(FileSelector file) {
    return file == FILE_SETTINGS ? m_strSettingsPath : m_strListPath;
}

const CString& CUrlStore::PathOf(FileSelector file) const {
    return file == FILE_SETTINGS ? m_strSettingsPath : m_strListPath;
}
