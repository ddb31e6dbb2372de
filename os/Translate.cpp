/*
 * Looks texts up in one gettext domain and formats them. StartTranslation binds that domain to a
 * catalogue folder found from the program's own path; the lookups after it share this binding
 * through the library, not through a variable here.
 */
#include "os/Translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kDomain = "quivermark";

// The catalogues of the build tree for a program or test built there, else those installed
// beside the program (<prefix>/bin and <prefix>/share/locale).
std::string LocaleFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // The added slash keeps a sibling out: with /src/build as parent, /src/build2/app does not
    // match.
    const std::filesystem::path build = QM_BUILD_LOCALE_DIR;
    if (!error && program.string().starts_with(build.parent_path().string() + "/"))
        return build.string();
    // Two parents up from /opt/app/bin/prog is /opt/app, giving /opt/app/share/locale.
    return (program.parent_path().parent_path() / "share" / "locale").string();
}

} // namespace

void StartTranslation() {
    std::setlocale(LC_ALL, "");
    bindtextdomain(kDomain, LocaleFolder().c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* text) {
    // gettext's translation of "" is the catalogue's header.
    return *text ? dgettext(kDomain, text) : text;
}

const char* TrN(const char* singular, const char* plural, unsigned long n) {
    return dngettext(kDomain, singular, plural, n);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int nLength = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(nLength > 0 ? nLength : 0, '\0');
    // The size passed counts the terminating NUL, which lands on the string's own terminator.
    if (nLength > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string TranslationLanguage() {
    // The catalogue's header names its language.
    const std::string header = dgettext(kDomain, "");
    const std::string key = "Language: ";
    const std::size_t at = header.find(key);
    if (header.empty() || at == std::string::npos)
        return "ja";
    const std::size_t begin = at + key.size();
    // "Language: en" followed by a line feed yields "en"; without a line feed the rest of the
    // header is taken.
    return header.substr(begin, header.find('\n', begin) - begin);
}
