#pragma once

// The stand-in browser for program tests: tests/data/record-args.sh, copied into the program's
// folder and set in its settings, records each call in a file of its own under calls/.

#include "ProgramFolder.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline void useStandInBrowser(const fs::path& folder) {
    fs::copy_file(fs::path(QM_TEST_DATA) / "record-args.sh", folder / "browser.sh");
    fs::create_directory(folder / "calls");
    writeFile(folder / "url.ini", "[Browser]\r\n" + (folder / "browser.sh").string() +
                                      "\r\n\r\n[HOME PAGE]\r\nhttp://home/\r\n");
}

// The URLs the stand-in browser was given, in the order of the calls, once it was called n
// times; what there is after 10 s.
inline std::vector<std::string> browsedUrls(const fs::path& folder, size_t n) {
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
        found.clear();
        for (const auto& call : fs::directory_iterator(folder / "calls")) {
            if (call.path().filename().string().starts_with("."))
                continue; // still being written
            std::istringstream lines(readFile(call.path()));
            std::string count, url;
            std::getline(lines, count);
            std::getline(lines, url);
            found.emplace_back(call.last_write_time(), url);
        }
        if (found.size() >= n)
            break;
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> urls;
    for (const auto& [time, url] : found)
        urls.push_back(url);
    return urls;
}
