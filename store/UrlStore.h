#pragma once

#include "os/FileSignature.h"
#include "os/FileStatus.h"
#include "os/String.h"
#include "store/ListReadAhead.h"
#include "store/ListWatcher.h"
#include "store/PrefixIndex.h"
#include "store/UrlEntries.h"
#include "store/UrlEntry.h"

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

class CStdioFile;

// The bookmarks in list order (positions count from 1; 0 means none), the browser and home
// page, and the two files that hold them: the settings file and the list file.
class CUrlStore {
public:
    enum FileSelector { FILE_SETTINGS = 0, FILE_LIST = 1 };
    // The two files' names in the folder that holds them.
    static constexpr const char* kListName = "url.qvl";
    static constexpr const char* kSettingsName = "url.ini";
    // The list file of the folder; the current folder's for an empty one.
    static CString ListFileIn(const std::string& folder);

    // Loads "url.ini", then "url.qvl", from the current folder, giving a missing or empty
    // file its default content. Files that fail are recorded for TakeLoadProblems.
    CUrlStore();
    // How long a list that another program may still have been writing must stay unchanged
    // before a save writes over it: the change time's slack, which a writer's pause between
    // two writes stays within.
    static constexpr std::chrono::nanoseconds kListSettleTime{CFileSignature::kStampSlackNs};
    // The same, taking the list from pReadAhead when it read the file as it stands, and
    // waiting listSettleTime for a list that may be half written before saving over it.
    explicit CUrlStore(CListReadAhead* pReadAhead,
                       std::chrono::nanoseconds listSettleTime = kListSettleTime);
    virtual ~CUrlStore();
    CUrlStore(const CUrlStore&) = delete;
    CUrlStore& operator=(const CUrlStore&) = delete;

    int GetCount() const;
    CString GetTitle(int i) const;
    CString GetUrl(int i) const;
    // Entry i's title and URL without a copy: type-ahead reads every entry per keystroke.
    // Valid until that entry changes or goes, or the list is read again.
    std::string_view TitleAt(int i) const { return m_entries[i - 1].Title(); }
    std::string_view UrlAt(int i) const { return m_entries[i - 1].Url(); }
    int FindTitle(CString title) const;
    int FindUrl(CString url) const;
    // The first entries with the title and with the URL; 0 for none. The list keeps each
    // title and each URL once: an entry that would repeat either is a duplicate.
    struct Duplicates {
        int nTitle = 0;
        int nUrl = 0;
        bool Any() const { return nTitle != 0 || nUrl != 0; }
    };
    Duplicates FindDuplicates(const CString& title, const CString& url) const;
    // The position of the first entry, in list order, whose URL (bUrl) or title is not empty
    // and begins with prefix; 0 when none does.
    int FindPrefix(bool bUrl, const CString& prefix) const;
    void Append(CString title, CString url);
    void Prepend(CString title, CString url);
    void Modify(CString title, CString url, int i);
    void Delete(int i);
    void SwapEntries(int a, int b);
    // Several entries in one change, each entry moved once however many change. Positions
    // are ascending. The entries at positions go:
    void DeleteEntries(std::span<const int> positions);
    // each entry comes in at the position it has once all are in (moved, not copied: an
    // import's are as many as the list's):
    void InsertEntries(std::vector<std::pair<int, CUrlEntry>> entries);
    // the entries at positions move delta places together, every one of them staying in the
    // list, and the others keep their order in the places left:
    void MoveEntries(std::span<const int> positions, int delta);
    // The text as the list stores it: line feeds, CRs, 0x1A and NUL bytes become blanks.
    static CString OneLine(CString text);
    // Returns once the finds' indexes of a list just loaded are built; the finds walk the
    // list until then, and every change of the list waits for them first.
    void WaitForIndexes();
    // From now on each list read, the one loaded now included, is copied out of the list
    // file's pages into memory on a thread of its own; until then another program's write to
    // the file in place reaches its texts. The window asks once it is shown, so that the
    // copying does not hold up its start.
    void KeepListsInMemory();
    // Raises CStoreRefusal (notReadWhole) when some text of the list read as zeros, as
    // another program cut the list file it lay in before it was kept in memory: what was
    // written from the list since is not what the file held. Writers of the list call it
    // once they have written it.
    void RequireWholeTexts() const;
    // Watchers are told of every change of the list until they are removed; watching changes
    // nothing of the store.
    void AddWatcher(CListWatcher* watcher) const;
    void RemoveWatcher(CListWatcher* watcher) const;

    // File operations raise CFileException on failure.
    void Load(FileSelector file);
    // Writes the file over the version the store last read from it or wrote to it. When
    // another program wrote the file since, or writes it during the save, nothing is replaced
    // and the error says so (IsWriteConflict). A file missing for more than a second (sync
    // tools delete the old file before they rename the new one into place) holds nothing to
    // lose.
    void Save(FileSelector file);
    // Saves the file, and after each write conflict again, over the version resolve gives:
    // one the user agreed to write over, or the one read again. resolve is shown the version
    // on disk then (no file when it went and is not back within a second: it held nothing to
    // lose); it gives nothing to give up, and then the save returns false with nothing
    // written.
    using Resolve = std::function<std::optional<CFileSignature>(const CFileSignature& onDisk)>;
    bool SaveResolving(FileSelector file, const Resolve& resolve);
    // Saves the file; when another program wrote it meanwhile, reads it again, has mergeAgain
    // put the change once more into what it holds now, and saves again. False, with nothing
    // written, when mergeAgain returns false; CStoreRefusal (keptChanging) once every try met
    // another write.
    bool SaveMerged(FileSelector file, const std::function<bool()>& mergeAgain);
    void WriteEmptyList();
    // Reads the file again; the list keeps the unsaved quick adds.
    void Reload(FileSelector file);
    // Points the store at another list file and loads it. When that file cannot be opened
    // or taken, the store stays on the list it had, records the problem for
    // TakeLoadProblems and returns false.
    bool SwitchList(CString path);

    // Reads the file again when another program changed it since the store last read or
    // wrote it, and says whether it did. A missing file is waited for up to a second, as
    // sync tools delete the old file before they rename the new one into place; one still
    // missing holds nothing to lose. A file that can no longer be read, or is not ours,
    // leaves the store as it was and is recorded for TakeLoadProblems, once for each version
    // of it; nothing is written to it.
    bool ReloadIfChanged(FileSelector file);

    CString GetBrowser() const;
    void SetBrowser(CString browser);
    CString GetHomePage() const;
    void SetHomePage(CString homePage);
    CString GetListPath() const;
    CString GetSettingsPath() const;
    // Whether file, by device and inode, is one of the program's own: the list in use, the
    // settings file or the list file beside it. No one but the store writes them.
    bool IsOwnFile(const CFileIdentity& file) const;

    // What went wrong with the files while loading (a file that could not be opened or
    // written, a file that is not ours), in Japanese; empty when nothing did. Cleared by
    // the call so that each problem is shown once.
    CString TakeLoadProblems();
    // The list changed since it was last read from or written to a file.
    bool HasUnsavedEntries() const;
    // Quick add: puts the entry at the head of the list (at its end with bAtEnd) and puts it
    // there again each time the list file is read, until a save writes it.
    void AddUnsaved(CString title, CString url, bool bAtEnd);
    int CountUnsaved() const;
    // Entries of AddUnsaved that a read of the file could not put back, as the file holds
    // their title or URL in another entry; no longer in the list. Cleared by the call.
    std::vector<CUrlEntry> TakeBlocked();
    // Loading did not take the file, so no save replaces it.
    bool RefusesSave(FileSelector file) const;

private:
    // Reads the file into the store; false, with problem telling why, when it was opened but
    // cannot be taken. Without bMayWriteDefaults a missing file is not created and an empty
    // file is only read, never given its default content.
    bool LoadFile(FileSelector file, bool bMayWriteDefaults, CString& problem);
    bool TakeFile(FileSelector file, CStdioFile& input, const CString& firstLine, CString& problem);
    bool WriteDefaults(FileSelector file, CString& problem);
    void ReadAgain(FileSelector file, bool bMayWriteDefaults);
    // As Save, over the version given.
    void SaveOver(FileSelector file, CFileSignature version);
    void PutBackUnsaved();
    void RequireVersion(FileSelector file, const CStdioFile* existing,
                        const CFileSignature& version) const;
    // The file on disk now, read only when its times cannot tell it is the version known.
    CFileSignature LookAgain(FileSelector file) const;
    // The file on disk now, a missing file waited for as ReloadIfChanged waits; its bytes
    // are not read, and a save over it compares the rest.
    CFileSignature VersionOnDisk(FileSelector file) const;
    void Refuse(FileSelector file, const CString& problem);
    bool TakeReadAhead(CListReadAhead& readAhead);
    void TellOtherNames(const CFileStatus& status, const CString& path);
    void WriteFile(FileSelector file, std::span<const CUrlEntry> entries,
                   const CFileSignature& over);
    void TakeEntries(CUrlEntries entries); // the whole list replaced
    bool BeginChangeOf(std::size_t nEntries);
    void EndChangeOf(bool bOneByOne, CListChange::Kind kind, std::span<const int> positions);
    void BeginChange();
    void EndChange(const CListChange& change);
    template <typename Matches> int Walk(bool bUrl, const Matches& matches) const;
    CString& PathOf(FileSelector file);
    const CString& PathOf(FileSelector file) const;
    void AddLoadProblem(const CString& problem); // a message for the user

    CUrlEntries m_entries;
    std::jthread m_oldEntries; // frees the entries of the list before
    // Every change of the list is told to both, in the same step. Finds walk the list while
    // they are being built.
    CPrefixIndex m_titleIndex{m_entries, &CUrlEntry::Title};
    CPrefixIndex m_urlIndex{m_entries, &CUrlEntry::Url};
    mutable std::vector<CListWatcher*> m_watchers;
    CString m_strListPath;
    CString m_strBrowser;
    CString m_strHomePage;
    CString m_strSettingsPath;
    CString m_strLoadProblems;
    // By file: loading did not take it, so saving may not replace it.
    bool m_bRefused[2] = {false, false};
    // What the store last read from or wrote to each file, by selector.
    CFileSignature m_signatures[2];
    std::vector<CFileIdentity> m_toldLinked; // files with other names, already told
    bool m_bListChanged = false;
    bool m_bListsInMemory = false;
    bool m_bListMaybeCut = false; // as CListRead's, of the version last read
    std::chrono::nanoseconds m_listSettleTime;

    struct Unsaved {
        CUrlEntry entry;
        bool bAtEnd;
    };
    std::vector<Unsaved> m_unsaved; // in the order they were added
    std::vector<CUrlEntry> m_blocked;
};
