#pragma once

// The settings file as the store writes it: "[Browser]", the browser only when one is set,
// an empty line, "[HOME PAGE]" and the home page.

#include <string>

inline std::string settingsFile(const std::string& browser, const std::string& homePage,
                                const char* eol = "\r\n") {
    std::string bytes = std::string("[Browser]") + eol;
    if (!browser.empty())
        bytes += browser + eol;
    return bytes + eol + "[HOME PAGE]" + eol + homePage + eol;
}
