// Any bytes as the list file: loading never fails, a save keeps every byte but the line
// ends, a second load gives the same entries, and saving again writes the same bytes. A file that
// is not a list is refused by the save and left as it was.
#include "FuzzFolder.h"

#include "os/FileException.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("url.qvl", input);
    // No other program writes this folder: a list that may be half written needs no wait
    // for its writer before the save.
    CUrlStore store(nullptr, std::chrono::nanoseconds::zero());
    // The only problem loading may report is a file that is not ours or not read whole.
    const bool bProblems = !store.TakeLoadProblems().IsEmpty();
    const auto entries = fuzz::EntriesOf(store);
    try {
        store.Save(CUrlStore::FILE_LIST);
    } catch (const CFileException& error) {
        fuzz::Check(fuzz::IsRefusal(error), "only a file that is not ours is refused");
        fuzz::Check(bProblems, "loading reports a file that is not ours");
        fuzz::Check(entries.empty(), "nothing is taken from a file that is not ours");
        fuzz::Check(fuzz::ReadFile("url.qvl") == input,
                    "a file that is not ours is left as it was");
        return 0;
    }
    fuzz::Check(!bProblems, "any list file that is ours loads");
    const std::string saved = fuzz::ReadFile("url.qvl");
    // An empty file is given the header line.
    const std::string said = fuzz::WithoutLineEnds(input);
    fuzz::Check(fuzz::WithoutLineEnds(saved) == (said.empty() ? "[QUIVERMARK LIST]" : said),
                "a save keeps every byte but the line ends");
    CUrlStore reloaded;
    fuzz::Check(fuzz::EntriesOf(reloaded) == entries, "a save and a load keep every entry");
    reloaded.Save(CUrlStore::FILE_LIST);
    fuzz::Check(fuzz::ReadFile("url.qvl") == saved, "saving what was saved writes the same");
    return 0;
}
