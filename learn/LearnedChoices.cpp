/*
 * Keeps, for one bookmark list, which entries were opened for which typed text, and finds them
 * again as entry positions when a similar text is typed. The constructor loads the history;
 * Remember and Forget change it and end in Save, which turns it into bytes on the caller's thread
 * and hands them to one writer thread. Only those pending bytes and the writer's problem are
 * shared, under m_writeMutex, so the history itself needs no lock. Positions count from 1, and 0
 * stands for no entry.
 */
#include "learn/LearnedChoices.h"

#include "learn/ChoicesFormat.h"
#include "os/FileException.h"
#include "os/FileSignature.h"
#include "os/FolderEntry.h"
#include "os/FolderWalk.h"
#include "os/ReplaceFile.h"
#include "os/StdioFile.h"
#include "os/Translate.h"
#include "prefs/StateFolder.h"
#include "search/Folding.h"
#include "store/UrlStore.h"

#include <algorithm>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The list's file is named by a hash of the list's path: any path makes a name, and the file
// says which list it is for.
std::string FileNameOf(const std::string& listPath) {
    CContentHash hash;
    hash.Add(listPath.data(), listPath.size());
    // Sixteen hexadecimal digits and the ending zero; the padding gives every name the same
    // length.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash.Value()));
    return name;
}

// What was typed as the search compares it, its blanks runs of one.
std::string FoldedText(const CString& typed) {
    std::string folded;
    AppendFolded(typed.str(), folded);
    std::string text;
    bool bBlank = false;
    for (const char c : folded) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            bBlank = true;
            continue;
        }
        // A blank is written only once a later character follows it, so those at both ends vanish:
        // "  a \t b " becomes "a b".
        if (bBlank && !text.empty())
            text += ' ';
        bBlank = false;
        text += c;
    }
    return text;
}

} // namespace

std::string CLearnedChoices::Folder() {
    return StateFolder() + "/choices";
}

// m_strFile is made from m_strListPath, so the latter must stay declared before it.
CLearnedChoices::CLearnedChoices(CUrlStore& store)
    : m_store(store), m_strListPath(CFolderEntry::AbsolutePath(store.GetListPath()).str()),
      m_strFile(Folder() + "/" + FileNameOf(m_strListPath)) {
    CStdioFile file;
    CFileException error;
    try {
        if (file.Open(CString(m_strFile), CStdioFile::modeRead | CStdioFile::typeText, &error)) {
            std::string listPath;
            ReadChoicesFile(file, listPath, m_history);
            if (listPath != m_strListPath)
                m_history.Clear(); // another list's, by a hash that happens to be the same
            return;
        }
    } catch (const CFileException& readError) {
        // The copy drops a derived class's type but keeps its reason, which the base holds, so the
        // message below is still the right one.
        error = readError;
    }
    // An exception may come after some choices were read; a partial history is not kept.
    m_history.Clear();
    if (error.m_cause == CFileException::fileNotFound)
        return;
    m_bRefused = true;
    m_strProblem = error.GetErrorMessage().str() +
                   Tr("検索の一覧で選んだブックマークは、QUIVERMARK を終了するまで"
                      "このファイルに保存しません。");
}

void CLearnedChoices::Remember(const CString& typed, int nEntry, std::int64_t now) {
    // The length limit counts folded bytes, not typed ones. ChosenFor folds and limits the same
    // way, or its texts would not match those stored here.
    const std::string text = FoldedText(typed);
    if (text.empty() || text.size() > kMostTextBytes)
        return;
    m_history.Pick(text, m_store.TitleAt(nEntry), m_store.UrlAt(nEntry), now);
    m_history.Age(now);
    Save();
}

std::vector<int> CLearnedChoices::ChosenFor(const CString& typed, std::int64_t now) const {
    const std::string text = FoldedText(typed);
    std::vector<std::pair<double, int>> chosen; // count, entry
    if (!text.empty() && text.size() <= kMostTextBytes) {
        m_history.Offer(text, now, kMostOffered, [&](const CChoice& choice, double count) {
            const int nEntry = PositionOf(choice);
            if (nEntry != 0)
                chosen.emplace_back(count, nEntry);
            return nEntry != 0;
        });
    }
    // Counts (2.0, entry 7), (3.0, entry 9) and (2.0, entry 4) give the entries 9, 4, 7.
    std::ranges::sort(chosen, [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<int> entries;
    for (const auto& [count, nEntry] : chosen)
        entries.push_back(nEntry);
    return entries;
}

// Where it was when last looked for, unless the list changed there; else the first entry of
// its URL, or of its title, that has the other as well. The finds wait for the indexes of a
// list just read, which the search waits for as long.
int CLearnedChoices::PositionOf(const CChoice& choice) const {
    // The range is tested first, as a remembered position may be 0 or past the end of a list that
    // has shrunk.
    const auto isAt = [&](int nEntry) {
        return nEntry >= 1 && nEntry <= m_store.GetCount() &&
               m_store.TitleAt(nEntry) == choice.title && m_store.UrlAt(nEntry) == choice.url;
    };
    if (isAt(choice.nWhere))
        return choice.nWhere;
    m_store.WaitForIndexes();
    // nWhere is a cache, written even through a const choice. The URL's first entry may bear
    // another title, hence the second find by title.
    choice.nWhere = m_store.FindUrl(CString(choice.url));
    if (!isAt(choice.nWhere))
        choice.nWhere = m_store.FindTitle(CString(choice.title));
    // A 0 never passes isAt, so a choice not found is looked for afresh next time and returns if
    // its bookmark does.
    if (!isAt(choice.nWhere))
        choice.nWhere = 0;
    return choice.nWhere;
}

bool CLearnedChoices::Forget(int nEntry) {
    if (!m_history.Forget(m_store.TitleAt(nEntry), m_store.UrlAt(nEntry)))
        return false;
    Save();
    return true;
}

// Works on the folder alone: a living object keeps its history in memory, and its next Save writes
// its file again.
void CLearnedChoices::ForgetAll() {
    CFolderWalk walk(Folder());
    if (!walk.Reach().empty())
        return;
    const int path = walk.TakeFolder();
    const int folder = ::openat(path, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(path);
    // From here the stream owns the descriptor, and closedir closes both.
    DIR* entries = folder >= 0 ? ::fdopendir(folder) : nullptr;
    if (!entries)
        return;
    // Nothing but the files is there; a folder would stay.
    while (const dirent* entry = ::readdir(entries))
        ::unlinkat(folder, entry->d_name, 0);
    ::closedir(entries);
}

// The two problems never meet: a refused file sets the first and keeps Save from starting any
// write. The first needs no lock, as the writer does not touch it.
std::string CLearnedChoices::TakeProblem() {
    if (!m_strProblem.empty())
        return std::exchange(m_strProblem, {});
    const std::lock_guard lock(m_writeMutex);
    return std::exchange(m_strWriteProblem, {});
}

void CLearnedChoices::Save() {
    if (m_bRefused)
        return;
    std::string bytes = ChoicesFileBytes(m_strListPath, m_history);
    {
        const std::lock_guard lock(m_writeMutex);
        // Replaces bytes not yet taken. If B and C are saved while A is being written, only C
        // follows, which loses nothing, as each holds the whole history.
        m_toWrite = std::move(bytes);
    }
    m_bytesGiven.notify_one();
    // Started by the first change. The notice given before the thread exists is not missed, as the
    // wait checks m_toWrite before it sleeps.
    if (!m_writer.joinable())
        m_writer = std::jthread([this](std::stop_token stop) { WriteWhileGiven(stop); });
}

void CLearnedChoices::WriteWhileGiven(std::stop_token stop) {
    std::unique_lock lock(m_writeMutex);
    // After a stop request the wait still returns true while bytes are pending, so the last change
    // is written before the loop ends.
    while (m_bytesGiven.wait(lock, stop, [this] { return m_toWrite.has_value(); })) {
        // Emptied before the write, so that bytes given during it count as new.
        const std::string bytes = *std::exchange(m_toWrite, std::nullopt);
        // Held through the write, the lock would make Save and TakeProblem wait for the disk.
        lock.unlock();
        std::string problem = Write(bytes);
        lock.lock();
        // A later success does not erase a problem that nobody has taken yet.
        if (!problem.empty())
            m_strWriteProblem = std::move(problem);
    }
}

// Runs without the lock, so it may use only members that stay unchanged after construction, such
// as m_strFile.
std::string CLearnedChoices::Write(const std::string& bytes) {
    std::string problem = CFolderWalk(Folder()).Reach();
    if (problem.empty()) {
        try {
            // With parentheses in place of the braces this would declare a function.
            CReplaceFile file{CString(m_strFile)};
            file.SetMode(0600);
            file.LimitSize(kChoicesFileLimit);
            file.WriteBytes(bytes);
            file.Commit();
            return {};
        } catch (const CFileException& error) {
            problem = error.GetErrorMessage().str();
        }
    }
    return problem + Tr("検索の一覧で選んだブックマークを覚えられませんでした。");
}
