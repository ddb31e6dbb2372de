// A child process for the reliability tests. It loads the store from the current folder,
// then saves generations 1, 2, 1, ... of the list file, the settings file or both, a given
// number of times or until it is killed. It writes nothing else: fault injection counts
// its system calls.
//
//   qm_store_child [--ready] [--tally] [--merge] list|settings|both COUNT|forever
//
// --ready writes one byte to standard output once the store is loaded; --tally writes
// "SAVED FAILED", the number of saves of each kind, once all are done; --merge saves as the
// program's writers do: a file another program wrote meanwhile is read again and the
// generation filled in anew. The exit code is 0
// when every save succeeded, else 10 * n + FailureCode for the first failed save n (n at most 9),
// or kMemoryChanged when a failed save changed the store's memory.
#include "FailureCode.h"
#include "Generation.h"

#include "os/FileException.h"
#include "store/UrlStore.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUsage = 2;
constexpr int kMemoryChanged = 100;

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool bReady = !args.empty() && args.front() == "--ready";
    if (bReady)
        args.erase(args.begin());
    const bool bTally = !args.empty() && args.front() == "--tally";
    if (bTally)
        args.erase(args.begin());
    const bool bMerge = !args.empty() && args.front() == "--merge";
    if (bMerge)
        args.erase(args.begin());
    if (args.size() != 2)
        return kUsage;
    std::vector<CUrlStore::FileSelector> files;
    if (args[0] == "list" || args[0] == "both")
        files.push_back(CUrlStore::FILE_LIST);
    if (args[0] == "settings" || args[0] == "both")
        files.push_back(CUrlStore::FILE_SETTINGS);
    const bool bForever = args[1] == "forever";
    const long count = bForever ? 0 : std::stol(args[1]);
    if (files.empty())
        return kUsage;

    // Killed at random moments, the child should spend its time saving; refilling a megabyte
    // list each round took most of it under the sanitizers. Forever, each generation has a
    // store of its own, filled once.
    std::optional<CUrlStore> stores[2];
    stores[0].emplace();
    if (bForever) {
        stores[1].emplace();
        generation::Fill(*stores[0], 1);
        generation::Fill(*stores[1], 2);
    }
    if (bReady && ::write(STDOUT_FILENO, "r", 1) != 1)
        return kUsage;
    int firstFailure = 0;
    long saved = 0;
    long failed = 0;
    for (long n = 1; bForever || n <= count; ++n) {
        const int generation = n % 2 ? 1 : 2;
        CUrlStore& store = bForever ? *stores[generation - 1] : *stores[0];
        if (!bForever)
            generation::Fill(store, generation);
        for (const CUrlStore::FileSelector file : files) {
            try {
                if (bMerge)
                    store.SaveMerged(file, [&] {
                        generation::Fill(store, generation);
                        return true;
                    });
                else
                    store.Save(file);
                ++saved;
            } catch (const CFileException& error) {
                ++failed;
                if (!generation::Holds(store, generation))
                    return kMemoryChanged;
                if (firstFailure == 0)
                    firstFailure = 10 * static_cast<int>(std::min(n, 9L)) + FailureCode(error);
            }
        }
    }
    if (bTally) {
        const std::string tally = std::to_string(saved) + " " + std::to_string(failed) + "\n";
        if (::write(STDOUT_FILENO, tally.data(), tally.size()) !=
            static_cast<ssize_t>(tally.size()))
            return kUsage;
    }
    return firstFailure;
}
