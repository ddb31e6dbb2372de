// Any bytes as the settings file: loading never fails, a save and a second load give the
// same browser and home page, and saving again writes the same bytes. A file that is not
// a settings file is refused by the save and left as it was.
#include "FuzzFolder.h"

#include "os/FileException.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("url.ini", input);
    CUrlStore store;
    // The only problem loading may report is a file that is not ours or not read whole.
    const bool bProblems = !store.TakeLoadProblems().IsEmpty();
    const CString browser = store.GetBrowser();
    const CString homePage = store.GetHomePage();
    try {
        store.Save(CUrlStore::FILE_SETTINGS);
    } catch (const CFileException& error) {
        fuzz::Check(fuzz::IsRefusal(error), "only a file that is not ours is refused");
        fuzz::Check(bProblems, "loading reports a file that is not ours");
        fuzz::Check(browser.IsEmpty() && homePage == CString("https://example.com/"),
                    "nothing is taken from a file that is not ours");
        fuzz::Check(fuzz::ReadFile("url.ini") == input,
                    "a file that is not ours is left as it was");
        return 0;
    }
    fuzz::Check(!bProblems, "any settings file that is ours loads");
    const std::string saved = fuzz::ReadFile("url.ini");
    CUrlStore reloaded;
    fuzz::Check(reloaded.GetBrowser() == browser && reloaded.GetHomePage() == homePage,
                "a save and a load keep both values");
    reloaded.Save(CUrlStore::FILE_SETTINGS);
    fuzz::Check(fuzz::ReadFile("url.ini") == saved, "saving what was saved writes the same");
    return 0;
}
