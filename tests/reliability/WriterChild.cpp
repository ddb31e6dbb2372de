// A child process for the power-cut tests: one of the program's writers, making its change
// and its save through the store as the window does, in the current folder.
//
//   qm_writer_child quick-add | edit | switch LIST
//
// quick-add: an entry added at the head of the list, saved as the window's quick add saves
// it; edit: the list editor's changes (an entry edited, one deleted, two swapped) and its
// save; switch: the settings dialog's OK with another browser and another list file: the
// settings saved, the list saved before the switch, and the new list, made when missing.
// The exit code is 0 when every save succeeded, 1 when the store says what failed.
#include "os/FileException.h"
#include "store/UrlStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 2;

int Run(const std::vector<std::string>& args) {
    CUrlStore store;
    if (const CString problems = store.TakeLoadProblems(); !problems.IsEmpty()) {
        std::fprintf(stderr, "%s\n", problems.GetString());
        return 1;
    }
    if (args == std::vector<std::string>{"quick-add"}) {
        store.AddUnsaved("電源が切れる前に追加した項目", "https://example.com/power-cut", false);
        return store.SaveMerged(CUrlStore::FILE_LIST, [&] { return store.CountUnsaved() > 0; }) ? 0
                                                                                                : 1;
    }
    if (args == std::vector<std::string>{"edit"}) {
        store.Modify("編集した項目", "https://example.com/edited", 1);
        store.Delete(2);
        store.SwapEntries(3, 4);
        store.Save(CUrlStore::FILE_LIST);
        return 0;
    }
    if (args.size() == 2 && args[0] == "switch") {
        const auto apply = [&] {
            store.SetBrowser("/usr/bin/another-browser");
            return true;
        };
        apply();
        store.SaveMerged(CUrlStore::FILE_SETTINGS, apply);
        store.Save(CUrlStore::FILE_LIST);
        const bool bSwitched = store.SwitchList(CString(args[1]));
        const CString problems = store.TakeLoadProblems();
        if (!problems.IsEmpty())
            std::fprintf(stderr, "%s\n", problems.GetString());
        return bSwitched && problems.IsEmpty() ? 0 : 1;
    }
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run({argv + 1, argv + argc});
    } catch (const CFileException& error) {
        std::fprintf(stderr, "%s\n", error.GetErrorMessage().GetString());
        return 1;
    }
}
