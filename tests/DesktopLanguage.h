#pragma once

#include "os/Translate.h"

#include <cstdlib>
#include <optional>
#include <string>

// The desktop's language for as long as it lives: LANGUAGE beside the C.UTF-8 locale that
// the tests pin, taken up as the program takes it up at its start.
class DesktopLanguage {
public:
    explicit DesktopLanguage(const char* language) {
        if (const char* old = std::getenv("LANGUAGE"))
            m_old = old;
        ::setenv("LANGUAGE", language, 1);
        StartTranslation();
    }
    ~DesktopLanguage() {
        if (m_old)
            ::setenv("LANGUAGE", m_old->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
    }
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

private:
    std::optional<std::string> m_old;
};
