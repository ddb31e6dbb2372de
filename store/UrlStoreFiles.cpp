// The store's two files: loading and reading again, the refusals, saving over the version
// read, and the checks whether another program changed them.
#include "os/Translate.h"
#include "store/UrlStore.h"

#include "os/FileException.h"
#include "os/ReplaceFile.h"
#include "os/StdioFile.h"
#include "store/ListFormat.h"
#include "store/SettingsFormat.h"
#include "store/StoreRefusal.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// Each try reads the file and writes it whole, and loses to a write that lands meanwhile: a
// window that saves a long list every second beats an import three tries in a row a fifth of
// the time. Twenty give up only on a file that is rewritten faster than it can be saved.
constexpr int kSaveTries = 20;

std::uint64_t SizeLimitOf(CUrlStore::FileSelector file) {
    return file == CUrlStore::FILE_SETTINGS ? kSettingsFileLimit : kListFileLimit;
}

bool BeginsOurFile(CUrlStore::FileSelector file, const CString& firstLine) {
    if (file == CUrlStore::FILE_SETTINGS)
        return IsSettingsHeader(firstLine);
    return IsListHeader(firstLine);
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
        CStoreRefusal::Throw(CStoreRefusal::notOurFile, existing.GetFilePath());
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

// A refusal of what the file holds says why; any other failure left it not read whole.
bool SaysWhatItHolds(const CFileException& error) {
    const auto* refusal = dynamic_cast<const CStoreRefusal*>(&error);
    return error.m_cause == CFileException::tooLarge ||
           (refusal && refusal->m_reason == CStoreRefusal::notOurFileRead);
}

} // namespace

// What was read ahead is what loading the file now would take.
bool CUrlStore::TakeReadAhead(CListReadAhead& readAhead) {
    std::optional<CListReadAhead::Read> read = readAhead.Take(m_strListPath);
    if (!read)
        return false;
    m_strListPath = std::move(read->m_strPath);
    TellOtherNames(read->m_status, m_strListPath);
    m_signatures[FILE_LIST] = read->m_signature;
    m_bListMaybeCut = read->m_bMaybeCut;
    TakeEntries(std::move(read->m_entries));
    return true;
}

void CUrlStore::AddLoadProblem(const CString& problem) {
    if (!m_strLoadProblems.IsEmpty())
        m_strLoadProblems += "\n";
    m_strLoadProblems += problem;
}

void CUrlStore::Load(FileSelector file) {
    CString problem;
    if (!LoadFile(file, true, problem))
        Refuse(file, problem);
}

// A file that cannot be taken leaves the store on the list it had.
bool CUrlStore::SwitchList(CString path) {
    CString oldPath = std::exchange(m_strListPath, std::move(path));
    const bool bWasRefused = m_bRefused[FILE_LIST];
    const bool bWasMaybeCut = m_bListMaybeCut;
    const CFileSignature oldSignature = m_signatures[FILE_LIST];
    CString problem;
    try {
        if (LoadFile(FILE_LIST, true, problem)) {
            m_unsaved.clear();
            return true;
        }
    } catch (const CFileException& error) {
        problem = error.GetErrorMessage();
    }
    m_strListPath = std::move(oldPath);
    m_bRefused[FILE_LIST] = bWasRefused;
    m_bListMaybeCut = bWasMaybeCut;
    m_signatures[FILE_LIST] = oldSignature;
    AddLoadProblem(problem);
    m_strLoadProblems += Tr("データファイルは切り替えませんでした。");
    return false;
}

bool CUrlStore::LoadFile(FileSelector file, bool bMayWriteDefaults, CString& problem) {
    CString& path = PathOf(file);
    CStdioFile input;
    CFileException error;
    // Only a load that may write defaults creates a missing file.
    const unsigned flags =
        CStdioFile::modeRead | CStdioFile::typeText |
        (bMayWriteDefaults ? CStdioFile::modeCreate | CStdioFile::modeNoTruncate : 0u);
    const bool bExisted = CFileSignature::OfPathUnread(path).Exists();
    if (!input.Open(path, flags, &error)) {
        // Told once: until the file changes again, there is nothing new to say.
        m_signatures[file] = CFileSignature::OfPathUnread(path);
        throw error;
    }
    input.SeekToBegin();
    input.LimitSize(SizeLimitOf(file));
    path = input.GetFilePath();
    m_bRefused[file] = false;

    TellOtherNames(input.GetStatus(), path);
    CString firstLine;
    bool bEmpty = false;
    bool bTaken = false;
    try {
        bEmpty = !input.ReadString(firstLine) && !HoldsBytes(input);
        bTaken = bEmpty || TakeFile(file, input, firstLine, problem);
    } catch (const CFileException& error) {
        problem = SaysWhatItHolds(error)
                      ? error.GetErrorMessage()
                      : CStoreRefusal(CStoreRefusal::notReadWhole, path).GetErrorMessage();
    }
    m_signatures[file] = input.GetSignature();
    if (!bEmpty)
        return bTaken;
    input.Close();
    // An empty list that was there may be one another program has just emptied to write it
    // anew; one this load made is not.
    if (file == FILE_LIST)
        m_bListMaybeCut = bExisted;
    if (bMayWriteDefaults)
        return WriteDefaults(file, problem);
    if (file == FILE_LIST)
        TakeEntries({});
    return true;
}

// What the file holds is taken over only once all of it was read.
bool CUrlStore::TakeFile(FileSelector file, CStdioFile& input, const CString& firstLine,
                         CString& problem) {
    if (!BeginsOurFile(file, firstLine)) {
        problem =
            CStoreRefusal(CStoreRefusal::notOurFileRead, input.GetFilePath()).GetErrorMessage();
        return false;
    }
    if (file == FILE_SETTINGS) {
        ReadSettingsFile(input, m_strBrowser, m_strHomePage);
        return true;
    }
    CListRead read = ReadListEntries(input);
    m_bListMaybeCut = read.m_bMaybeCut;
    TakeEntries(std::move(read.m_entries));
    return true;
}

// Another program that filled the file meanwhile (a first start beside another) wrote what
// counts: it is read instead.
bool CUrlStore::WriteDefaults(FileSelector file, CString& problem) {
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
void CUrlStore::Refuse(FileSelector file, const CString& problem) {
    m_bRefused[file] = true;
    AddLoadProblem(problem);
    m_strLoadProblems +=
        file == FILE_SETTINGS
            ? Tr("QUIVERMARK を終了するまで、このファイルには保存しません。")
            : Tr("設定で別のデータファイルを選ぶまで、このファイルには保存しません。");
}

// A save replaces the file under this name only; its other names keep what it held. Told
// once for each file.
void CUrlStore::TellOtherNames(const CFileStatus& status, const CString& path) {
    if (status.m_nLinks < 2 || std::find(m_toldLinked.begin(), m_toldLinked.end(),
                                         status.m_identity) != m_toldLinked.end())
        return;
    m_toldLinked.push_back(status.m_identity);
    AddLoadProblem(CFileException(CFileException::otherNames, 0, path).GetErrorMessage());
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

bool CUrlStore::SaveResolving(FileSelector file, const Resolve& resolve) {
    CFileSignature over = m_signatures[file];
    for (;;) {
        try {
            SaveOver(file, over);
            return true;
        } catch (const CFileException& error) {
            if (!error.IsWriteConflict())
                throw;
        }
        const std::optional<CFileSignature> next = resolve(VersionOnDisk(file));
        if (!next)
            return false;
        over = *next;
    }
}

bool CUrlStore::SaveMerged(FileSelector file, const std::function<bool()>& mergeAgain) {
    int nConflicts = 0;
    return SaveResolving(file, [&](const CFileSignature& onDisk) -> std::optional<CFileSignature> {
        if (++nConflicts == kSaveTries)
            CStoreRefusal::Throw(CStoreRefusal::keptChanging, PathOf(file));
        // A sync tool deletes the old file before it renames the new one into place; a file
        // gone for good held nothing to lose, and the next try writes the store as it stands.
        if (onDisk.Exists()) {
            ReadAgain(file, false);
            if (!mergeAgain())
                return std::nullopt;
        }
        return m_signatures[file];
    });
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
            CStoreRefusal::Throw(CStoreRefusal::notSavedOver, path);
        RequireVersion(file, existing, over);
        // Read while another program may still have been writing it: written over only once
        // that program is done, else read again.
        if (file == FILE_LIST && m_bListMaybeCut && existing &&
            !existing->WaitUntilSettled(over, m_listSettleTime))
            CStoreRefusal::Throw(CStoreRefusal::otherVersion, path);
    });
    output.LimitSize(SizeLimitOf(file));
    if (file == FILE_SETTINGS)
        WriteSettingsFile(output, m_strBrowser, m_strHomePage);
    else
        WriteListFile(output, entries);
    if (file == FILE_LIST && !entries.empty()) // the list's own texts, not an empty list's
        RequireWholeTexts();
    output.Commit();
    m_signatures[file] = output.GetSignature();
    if (file == FILE_LIST)
        m_bListMaybeCut = false;
}

// What another program wrote since that version would be lost. A file that went, and is not
// back within a second, held it alone.
void CUrlStore::RequireVersion(FileSelector file, const CStdioFile* existing,
                               const CFileSignature& version) const {
    const bool bOther =
        existing ? !existing->IsVersion(version) : version.Exists() && VersionOnDisk(file).Exists();
    if (bOther)
        CStoreRefusal::Throw(CStoreRefusal::otherVersion, PathOf(file));
}

void CUrlStore::Reload(FileSelector file) {
    ReadAgain(file, true);
}

// Without bMayWriteDefaults an empty file is taken as it is, not given its default content.
void CUrlStore::ReadAgain(FileSelector file, bool bMayWriteDefaults) {
    CString problem;
    if (!LoadFile(file, bMayWriteDefaults, problem))
        Refuse(file, problem);
    else if (file == FILE_LIST)
        PutBackUnsaved();
}

CFileSignature CUrlStore::LookAgain(FileSelector file) const {
    return WaitingForMissing(
        [&] { return CFileSignature::OfPath(PathOf(file), m_signatures[file]); });
}

CFileSignature CUrlStore::VersionOnDisk(FileSelector file) const {
    return WaitingForMissing([&] { return CFileSignature::OfPathUnread(PathOf(file)); });
}

bool CUrlStore::ReloadIfChanged(FileSelector file) {
    const CFileSignature now = LookAgain(file);
    if (!now.Exists())
        return false;
    if (now == m_signatures[file]) {
        // A look that read the file again may prove it by its change time from now on.
        m_signatures[file] = now;
        return false;
    }
    try {
        ReadAgain(file, false);
    } catch (const CFileException& error) {
        Refuse(file, error.GetErrorMessage());
    }
    return true;
}
