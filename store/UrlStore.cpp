#include "store/UrlStore.h"

#include "platform/FileException.h"
#include "platform/Parallel.h"
#include "platform/ReplaceFile.h"
#include "platform/StdioFile.h"
#include "store/ListFormat.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace {

const CString kBrowserHeader("[Browser]");
const CString kHomePageHeader("[HOME PAGE]");
const CString kDefaultHomePage("https://example.com/");
const char* const kListName = "url.qvl";
const char* const kSettingsName = "url.ini";
// Freeing a shorter list costs less than starting a thread.
constexpr size_t kFreedAside = 50'000;
// A walk over fewer entries ends sooner than another thread starts (0.17 ms over 50,000).
constexpr size_t kWalkedInParts = 50'000;
// Each try reads the file and writes it whole, and loses to a write that lands meanwhile: a
// window that saves a long list every second beats an import three tries in a row a fifth of
// the time. Twenty give up only on a file that is rewritten faster than it can be saved.
constexpr int kSaveTries = 20;

bool BeginsOurFile(CUrlStore::FileSelector file, const CString& firstLine) {
    if (file == CUrlStore::FILE_SETTINGS)
        return firstLine == kBrowserHeader || firstLine == kHomePageHeader;
    return firstLine == kListHeader;
}

// Text mode reads nothing from a file that begins with 0x1A, yet it holds bytes: it is
// not empty, and so not ours to fill.
bool HoldsBytes(const CStdioFile& file) {
    return file.GetStatus().m_size > 0;
}

// A file that holds bytes but is not ours was left alone by loading, and is not replaced
// by saving either.
void RefuseForeignFile(CUrlStore::FileSelector file, CStdioFile& existing) {
    CString firstLine;
    existing.ReadString(firstLine);
    if (HoldsBytes(existing) && !BeginsOurFile(file, firstLine))
        CFileException::Throw(CFileException::notOurFile, existing.GetFilePath());
}

// Text left out after a 0x1A in the middle would be lost by the next save.
void RequireReadWhole(CStdioFile& file) {
    if (file.TextAfterEnd())
        CFileException::Throw(CFileException::notReadWhole, file.GetFilePath());
}

// Waits up to a second for a missing file, as sync tools delete the old file before they
// rename the new one into place.
template <typename Look> CFileSignature WaitingForMissing(const Look& look) {
    using namespace std::chrono_literals;
    CFileSignature now = look();
    for (auto waited = 0ms; !now.Exists() && waited < 1s; waited += 10ms) {
        std::this_thread::sleep_for(10ms);
        now = look();
    }
    return now;
}

} // namespace

CUrlStore::CUrlStore() : CUrlStore(nullptr) {}

CUrlStore::CUrlStore(CListReadAhead* pReadAhead)
    : m_strListPath(kListName), m_strHomePage(kDefaultHomePage), m_strSettingsPath(kSettingsName) {
    // No command is running yet to report a failed file: keep it for the main window.
    for (const FileSelector file : {FILE_SETTINGS, FILE_LIST}) {
        try {
            if (file == FILE_LIST && pReadAhead && TakeReadAhead(*pReadAhead))
                continue;
            Load(file);
        } catch (const CFileException& error) {
            AddLoadProblem(error);
        }
    }
}

// What was read ahead is what loading the file now would take.
bool CUrlStore::TakeReadAhead(CListReadAhead& readAhead) {
    std::optional<CListReadAhead::Read> read = readAhead.Take(m_strListPath);
    if (!read)
        return false;
    m_strListPath = std::move(read->m_strPath);
    TellOtherNames(read->m_status, m_strListPath);
    m_signatures[FILE_LIST] = read->m_signature;
    TakeEntries(std::move(read->m_entries));
    return true;
}

void CUrlStore::AddLoadProblem(const CFileException& error) {
    if (!m_strLoadProblems.IsEmpty())
        m_strLoadProblems += "\n";
    m_strLoadProblems += error.GetErrorMessage();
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
    return Walk(false, [&](const std::string& text) { return text == title.str(); });
}

int CUrlStore::FindUrl(CString url) const {
    if (m_urlIndex.Ready())
        return m_urlIndex.FirstEqual(url.str());
    return Walk(true, [&](const std::string& text) { return text == url.str(); });
}

int CUrlStore::FindPrefix(bool bUrl, const CString& prefix) const {
    const CPrefixIndex& index = bUrl ? m_urlIndex : m_titleIndex;
    if (index.Ready())
        return index.FirstWithPrefix(prefix.str());
    return Walk(bUrl, [&](const std::string& text) {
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
            if (matches((bUrl ? m_entries[i].Url() : m_entries[i].Title()).str())) {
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

// Each text is one line of its file: a line feed pasted into a field, or a 0x1A, would end
// it early and shift every entry after it. Both become blanks.
CString CUrlStore::OneLine(CString text) {
    if (text.str().find_first_of("\n\x1a") == std::string::npos)
        return text;
    std::string line = text.str();
    for (char& ch : line) {
        if (ch == '\n' || ch == '\x1a')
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
    m_entries.emplace_back(OneLine(std::move(title)), OneLine(std::move(url)));
    m_titleIndex.Add(GetCount());
    m_urlIndex.Add(GetCount());
    EndChange({CListChange::Inserted, GetCount()});
}

void CUrlStore::Prepend(CString title, CString url) {
    BeginChange();
    m_entries.emplace(m_entries.begin(), OneLine(std::move(title)), OneLine(std::move(url)));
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
    m_entries[i - 1].SetTitle(OneLine(std::move(title)));
    m_entries[i - 1].SetUrl(OneLine(std::move(url)));
    m_titleIndex.Add(i);
    m_urlIndex.Add(i);
    EndChange({CListChange::Modified, i});
}

void CUrlStore::Delete(int i) {
    BeginChange();
    m_titleIndex.Remove(i);
    m_urlIndex.Remove(i);
    m_entries.erase(m_entries.begin() + (i - 1));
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

void CUrlStore::Load(FileSelector file) {
    CFileException problem;
    if (!LoadFile(file, true, problem))
        Refuse(file, problem);
}

// A file that cannot be taken leaves the store on the list it had.
bool CUrlStore::SwitchList(CString path) {
    CString oldPath = std::exchange(m_strListPath, std::move(path));
    const bool bWasRefused = m_bRefused[FILE_LIST];
    const CFileSignature oldSignature = m_signatures[FILE_LIST];
    CFileException problem;
    try {
        if (LoadFile(FILE_LIST, true, problem)) {
            m_unsaved.clear();
            return true;
        }
    } catch (const CFileException& error) {
        problem = error;
    }
    m_strListPath = std::move(oldPath);
    m_bRefused[FILE_LIST] = bWasRefused;
    m_signatures[FILE_LIST] = oldSignature;
    AddLoadProblem(problem);
    m_strLoadProblems += "データファイルは切り替えませんでした。";
    return false;
}

bool CUrlStore::LoadFile(FileSelector file, bool bMayWriteDefaults, CFileException& problem) {
    CString& path = PathOf(file);
    CStdioFile input;
    CFileException error;
    // Only a load that may write defaults creates a missing file.
    const unsigned flags =
        CStdioFile::modeRead | CStdioFile::typeText |
        (bMayWriteDefaults ? CStdioFile::modeCreate | CStdioFile::modeNoTruncate : 0u);
    if (!input.Open(path, flags, &error)) {
        // Told once: until the file changes again, there is nothing new to say.
        m_signatures[file] = CFileSignature::OfPathUnread(path);
        throw error;
    }
    input.SeekToBegin();
    path = input.GetFilePath();
    m_bRefused[file] = false;

    TellOtherNames(input.GetStatus(), path);
    CString firstLine;
    bool bEmpty = false;
    bool bTaken = false;
    try {
        bEmpty = !input.ReadString(firstLine) && !HoldsBytes(input);
        bTaken = bEmpty || TakeFile(file, input, firstLine, problem);
    } catch (const CFileException&) {
        problem = CFileException(CFileException::notReadWhole, 0, path);
    }
    m_signatures[file] = input.GetSignature();
    if (!bEmpty)
        return bTaken;
    input.Close();
    if (bMayWriteDefaults)
        return WriteDefaults(file, problem);
    if (file == FILE_LIST)
        TakeEntries({});
    return true;
}

// What the file holds is taken over only once all of it was read.
bool CUrlStore::TakeFile(FileSelector file, CStdioFile& input, const CString& firstLine,
                         CFileException& problem) {
    if (!BeginsOurFile(file, firstLine)) {
        problem = CFileException(CFileException::notOurFileRead, 0, input.GetFilePath());
        return false;
    }
    if (file == FILE_SETTINGS)
        ReadSettings(input);
    else
        TakeEntries(ReadListEntries(input));
    return true;
}

// Another program that filled the file meanwhile (a first start beside another) wrote what
// counts: it is read instead.
bool CUrlStore::WriteDefaults(FileSelector file, CFileException& problem) {
    try {
        if (file == FILE_SETTINGS) {
            Save(FILE_SETTINGS);
            return true;
        }
        WriteEmptyList();
    } catch (const CFileException& error) {
        if (!error.IsWriteConflict())
            throw;
    }
    // Read once more, but never write again: a header that did not reach the file must not
    // start another round.
    return LoadFile(file, false, problem);
}

// Not read, or not read whole: the store keeps what it held, and no save replaces the file
// until the store is pointed at another one.
void CUrlStore::Refuse(FileSelector file, const CFileException& error) {
    m_bRefused[file] = true;
    AddLoadProblem(error);
    m_strLoadProblems += file == FILE_SETTINGS
                             ? "QUIVERMARK を終了するまで、このファイルには保存しません。"
                             : "設定で別のデータファイルを選ぶまで、このファイルには保存しません。";
}

// A save replaces the file under this name only; its other names keep what it held. Told
// once for each file.
void CUrlStore::TellOtherNames(const CFileStatus& status, const CString& path) {
    if (status.m_nLinks < 2 || std::find(m_toldLinked.begin(), m_toldLinked.end(),
                                         status.m_identity) != m_toldLinked.end())
        return;
    m_toldLinked.push_back(status.m_identity);
    AddLoadProblem(CFileException(CFileException::otherNames, 0, path));
}

void CUrlStore::ReadSettings(CStdioFile& file) {
    CString browser = m_strBrowser;
    CString homePage = m_strHomePage;
    file.SeekToBegin();
    CString line;
    while (file.ReadString(line)) {
        if (line == kBrowserHeader)
            file.ReadString(browser);
        else if (line == kHomePageHeader)
            file.ReadString(homePage);
    }
    RequireReadWhole(file);
    m_strBrowser = std::move(browser);
    m_strHomePage = std::move(homePage);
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
    m_bListChanged = false;
    EndChange({CListChange::Replaced});
}

void CUrlStore::Save(FileSelector file) {
    SaveOver(file, m_signatures[file]);
}

void CUrlStore::SaveOver(FileSelector file, CFileSignature version) {
    WriteFile(file, m_entries, version);
    if (file == FILE_LIST) {
        m_bListChanged = false;
        m_unsaved.clear();
    }
}

bool CUrlStore::SaveMerged(FileSelector file, const std::function<bool()>& mergeAgain) {
    for (int tries = 1;; ++tries) {
        try {
            Save(file);
            return true;
        } catch (const CFileException& error) {
            if (!error.IsWriteConflict())
                throw;
            if (tries == kSaveTries)
                CFileException::Throw(CFileException::keptChanging, PathOf(file));
        }
        // A sync tool deletes the old file before it renames the new one into place; a file
        // gone for good held nothing to lose, and the next try writes the store as it stands.
        if (!VersionOnDisk(file).Exists())
            continue;
        ReadAgain(file, false);
        if (!mergeAgain())
            return false;
    }
}

void CUrlStore::WriteEmptyList() {
    WriteFile(FILE_LIST, {}, m_signatures[FILE_LIST]);
}

void CUrlStore::WriteFile(FileSelector file, std::span<const CUrlEntry> entries,
                          const CFileSignature& over) {
    const CString& path = PathOf(file);
    CReplaceFile output(path, [&](CStdioFile* existing) {
        if (existing)
            RefuseForeignFile(file, *existing);
        if (m_bRefused[file])
            CFileException::Throw(CFileException::notSavedOver, path);
        RequireVersion(file, existing, over);
    });
    if (file == FILE_SETTINGS) {
        output.WriteString(kBrowserHeader + "\n");
        if (!m_strBrowser.IsEmpty())
            output.WriteString(m_strBrowser + "\n");
        output.WriteString("\n");
        output.WriteString(kHomePageHeader + "\n");
        output.WriteString(m_strHomePage + "\n");
    } else {
        output.WriteString(kListHeader + "\n");
        for (const CUrlEntry& entry : entries) {
            output.WriteLine(entry.Title());
            output.WriteLine(entry.Url());
        }
    }
    output.Commit();
    m_signatures[file] = output.GetSignature();
}

// What another program wrote since that version would be lost. A file that went, and is not
// back within a second, held it alone.
void CUrlStore::RequireVersion(FileSelector file, const CStdioFile* existing,
                               const CFileSignature& version) const {
    const bool bOther =
        existing ? !existing->IsVersion(version) : version.Exists() && VersionOnDisk(file).Exists();
    if (bOther)
        CFileException::Throw(CFileException::otherVersion, PathOf(file));
}

void CUrlStore::Reload(FileSelector file) {
    ReadAgain(file, true);
}

// Without bMayWriteDefaults an empty file is taken as it is, not given its default content.
void CUrlStore::ReadAgain(FileSelector file, bool bMayWriteDefaults) {
    CFileException problem;
    if (!LoadFile(file, bMayWriteDefaults, problem))
        Refuse(file, problem);
    else if (file == FILE_LIST)
        PutBackUnsaved();
}

bool CUrlStore::ChangedOnDisk(FileSelector file) const {
    const CFileSignature now =
        WaitingForMissing([&] { return CFileSignature::OfPath(PathOf(file), m_signatures[file]); });
    return now.Exists() && now != m_signatures[file];
}

CFileSignature CUrlStore::VersionOnDisk(FileSelector file) const {
    return WaitingForMissing([&] { return CFileSignature::OfPathUnread(PathOf(file)); });
}

bool CUrlStore::ReloadIfChanged(FileSelector file) {
    if (!ChangedOnDisk(file))
        return false;
    try {
        ReadAgain(file, false);
    } catch (const CFileException& error) {
        Refuse(file, error);
    }
    return true;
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

CString CUrlStore::GetListPath() const {
    return m_strListPath;
}

CString CUrlStore::GetSettingsPath() const {
    return m_strSettingsPath;
}

bool CUrlStore::IsOwnFile(const CFileIdentity& file) const {
    const CString own[] = {
        m_strListPath, m_strSettingsPath,
        CString(
            std::filesystem::path(m_strSettingsPath.str()).replace_filename(kListName).string())};
    return file.m_inode != 0 && std::ranges::any_of(own, [&](const CString& path) {
               return CFileSignature::OfPathUnread(path).m_identity == file;
           });
}

// The store has read nothing of the new file: no version of it is known, and the unsaved
// entries belong to the old one.
void CUrlStore::SetListPath(CString path) {
    m_strListPath = std::move(path);
    m_bRefused[FILE_LIST] = false;
    m_signatures[FILE_LIST] = {};
    m_unsaved.clear();
}

bool CUrlStore::HasUnsavedEntries() const {
    return m_bListChanged;
}

void CUrlStore::AddUnsaved(CString title, CString url, bool bAtEnd) {
    CUrlEntry entry(OneLine(std::move(title)), OneLine(std::move(url)));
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
        const int nTitle = FindTitle(entry.Title());
        if (nTitle != 0 && UrlAt(nTitle) == entry.Url())
            continue;
        if (nTitle != 0 || FindUrl(entry.Url()) != 0) {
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
