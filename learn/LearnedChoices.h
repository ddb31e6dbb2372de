#pragma once

#include "learn/ChoiceHistory.h"
#include "os/String.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CUrlStore;

// What the user opened for each text typed in one list, offered first the next time a text that
// begins with it is typed. Each bookmark is known by its title and URL both, so that one deleted
// or changed in the list is no longer offered. The choices are kept in a file of the list's own
// in the user's state folder (StateFolder), never beside the list, which may be shared: mode
// 0600, written by the safe save and read by the rules of the program's other files. A file
// that is not ours, or cannot be read, is never written over; the choices then last as long as
// the window. The file is written on a thread of its own after each change, so that opening a
// bookmark waits for no disk; changes made while it writes are written together next. Times are
// seconds since the epoch, given by the caller.
class CLearnedChoices {
public:
    // The most bookmarks offered for one text: more than the search list shows at once.
    static constexpr std::size_t kMostOffered = 20;
    // A text longer than this is not remembered: no one types it again.
    static constexpr std::size_t kMostTextBytes = 1'000;

    // Reads the choices of the store's list; a missing file is no problem.
    explicit CLearnedChoices(CUrlStore& store);

    // The folder of every list's file, and this list's.
    static std::string Folder();
    const std::string& GetFile() const { return m_strFile; }
    // Why the file was not read or written, in Japanese, once for each time it went wrong;
    // empty when nothing did. A write's problem is known once the next change is made.
    std::string TakeProblem();

    // Entry nEntry was opened for typed.
    void Remember(const CString& typed, int nEntry, std::int64_t now);
    // The entries opened before for a text that begins with typed, the one opened most first
    // (ties in list order), at most kMostOffered.
    std::vector<int> ChosenFor(const CString& typed, std::int64_t now) const;
    // Every choice of entry nEntry; whether there was one.
    bool Forget(int nEntry);
    // Every choice of every list: their files removed.
    static void ForgetAll();

private:
    int PositionOf(const CChoice& choice) const;
    void Save();
    // On the writer's thread: the latest bytes given, until stopped with none waiting.
    void WriteWhileGiven(std::stop_token stop);
    std::string Write(const std::string& bytes); // empty, or why not

    CUrlStore& m_store;
    std::string m_strListPath;
    std::string m_strFile;
    CChoiceHistory m_history;
    bool m_bRefused = false; // not read: never written over
    std::string m_strProblem;
    // Under m_writeMutex: the bytes still to write, and the writer's problem.
    std::mutex m_writeMutex;
    std::condition_variable_any m_bytesGiven;
    std::optional<std::string> m_toWrite;
    std::string m_strWriteProblem;
    // Last, so that what waits to be written is written before the rest goes.
    std::jthread m_writer;
};
