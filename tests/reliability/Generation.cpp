/*
 * Derives numbered test contents from the generation number alone, as entries in a store and as
 * the exact bytes of its two files. Filling, checking and expected bytes draw on the same helpers,
 * so a change to one of these reaches all three.
 */
#include "Generation.h"
#include "tests/ListFile.h"

#include "store/UrlStore.h"

#include <string>

namespace generation {
namespace {

// 12,000 entries of about 95 bytes: a list file of 1.1 MB.
int EntryCount(int generation) {
    return generation == 0 ? 3 : 12000;
}

std::string Title(int generation, int k) {
    return "第" + std::to_string(generation) + "世代 項目 " + std::to_string(k) + " のタイトル";
}

std::string Url(int generation, int k) {
    return "https://example.com/generation-" + std::to_string(generation) + "/entry/" +
           std::to_string(k) + "?from=reliability";
}

std::string Browser(int generation) {
    return generation == 0 ? "" : "/usr/bin/browser-" + std::to_string(generation);
}

} // namespace

void Fill(CUrlStore& store, int generation) {
    // Entries count from 1, so the count is also the last entry's number.
    while (store.GetCount() > 0)
        store.Delete(store.GetCount());
    for (int k = 0; k < EntryCount(generation); ++k)
        store.Append(CString(Title(generation, k)), CString(Url(generation, k)));
    // The home page is left as it was, and Holds does not compare it; SettingsBytes matches only a
    // store that already has kHomePage.
    store.SetBrowser(CString(Browser(generation)));
}

bool Holds(const CUrlStore& store, int generation) {
    if (store.GetCount() != EntryCount(generation) ||
        store.GetBrowser().str() != Browser(generation))
        return false;
    for (int k = 0; k < EntryCount(generation); ++k) {
        if (store.TitleAt(k + 1) != Title(generation, k) ||
            store.UrlAt(k + 1) != Url(generation, k))
            return false;
    }
    return true;
}

std::string ListBytes(int generation) {
    std::string bytes = listFile({});
    for (int k = 0; k < EntryCount(generation); ++k)
        bytes += Title(generation, k) + "\r\n" + Url(generation, k) + "\r\n";
    return bytes;
}

std::string SettingsBytes(int generation) {
    const std::string browser = Browser(generation);
    // An empty browser drops its own line but not the blank one after it: generation 0 gives
    // [Browser], an empty line, [HOME PAGE].
    return "[Browser]\r\n" + (browser.empty() ? "" : browser + "\r\n") + "\r\n[HOME PAGE]\r\n" +
           kHomePage + "\r\n";
}

} // namespace generation
