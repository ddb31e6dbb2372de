#pragma once

// A list file in a fresh folder, the store on it, and a list editor run on that store.

#include "dialogs/ListEditDlg.h"
#include "search/BookmarkSearch.h"
#include "tests/ui/ListTitles.h"
#include "tests/ui/driver/UiDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class ListEditFixture : public testing::Test {
protected:
    void load(const std::string& bytes) {
        writeFile(cwd.file("url.qvl"), bytes);
        search.reset();
        store.emplace();
        search.emplace(*store);
    }
    void load(const Entries& entries) { load(listFile(entries)); }

    // Runs a fresh editor on the store through the script's steps; returns its result.
    int run(UiScript& script) {
        CListEditDlg dlg;
        dlg.m_pStore = &*store;
        dlg.m_pSearch = &*search;
        int result = 0;
        script.run([&] { result = dlg.DoModal(); });
        return result;
    }

    Entries storeEntries() const {
        Entries entries;
        for (int i = 1; i <= store->GetCount(); ++i)
            entries.emplace_back(store->GetTitle(i).str(), store->GetUrl(i).str());
        return entries;
    }
    QStringList storeTitles() const { return titlesOf(storeEntries()); }

    std::string listBytes() const { return readFile(cwd.file("url.qvl")); }

    TempCwd cwd;
    std::optional<CUrlStore> store;
    std::optional<CBookmarkSearch> search; // over the store, which it must not outlive
};
