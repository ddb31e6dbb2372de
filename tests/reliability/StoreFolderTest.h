#pragma once

#include "Generation.h"
#include "tests/TempFolder.h"

#include <algorithm>
#include <string>
#include <vector>

// A temporary folder holding the store's two files.
class StoreFolderTest : public TempFolderTest {
protected:
    static void PutGeneration(int generation) {
        writeFile("url.qvl", generation::ListBytes(generation));
        writeFile("url.ini", generation::SettingsBytes(generation));
    }

    // The names in the folder besides the two files, sorted.
    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "url.qvl" && name != "url.ini")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};
