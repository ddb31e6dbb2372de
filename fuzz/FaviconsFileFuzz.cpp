// Any bytes as a browser profile's icon database, Firefox's favicons.sqlite and Chromium's
// Favicons: read or refused with a message, each page given an icon or none, and an icon's
// bytes within their limit. The copy that is read goes to the fuzz folder, not to the system's
// temporary folder.
#include "FuzzFolder.h"

#include "external/ExternalError.h"
#include "external/Favicons.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

const std::vector<std::string_view> kPages = {"https://example.com/", "https://example.com/page",
                                              "https://other.example/it's", "not a url"};

void Read(const CBrowserProfile& profile) {
    try {
        const std::vector<CFavicon> icons = ReadFavicons(profile, kPages);
        fuzz::Check(icons.size() == kPages.size(), "every page is answered");
        for (const CFavicon& icon : icons) {
            fuzz::Check(!icon.m_pSmall == !icon.m_pLarge, "an icon has both sizes or none");
            fuzz::Check(!icon.m_pSmall || (!icon.m_pSmall->empty() &&
                                           icon.m_pSmall->size() <= (std::size_t(1) << 20)),
                        "an icon's bytes are within their limit");
        }
    } catch (const CExternalError& error) {
        fuzz::Check(*error.what() != '\0', "a refusal says why");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bPrepared = [] {
        std::filesystem::create_directory("profile");
        return setenv("TMPDIR", std::filesystem::current_path().c_str(), 1) == 0;
    }();
    fuzz::Check(bPrepared, "the profile and the temporary folder are made");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("profile/favicons.sqlite", bytes);
    fuzz::WriteFile("profile/Favicons", bytes);
    Read({CBrowserProfile::FIREFOX, "Firefox", "profile"});
    Read({CBrowserProfile::CHROMIUM, "Chromium", "profile"});
    return 0;
}
