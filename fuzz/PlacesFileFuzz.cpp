// Any bytes as a Firefox profile's places.sqlite: read or refused with a message, and what is
// read is taken into a list whose file holds it as it was taken. The copy that is read goes
// to the fuzz folder, not to the system's temporary folder.
#include "FuzzFolder.h"
#include "ImportedBookmarks.h"

#include "external/FirefoxPlaces.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bPrepared = [] {
        std::filesystem::create_directory("profile");
        return setenv("TMPDIR", std::filesystem::current_path().c_str(), 1) == 0;
    }();
    fuzz::Check(bPrepared, "the profile and the temporary folder are made");
    fuzz::WriteFile("profile/places.sqlite",
                    std::string(reinterpret_cast<const char*>(data), size));
    fuzz::CheckImported([] { return ReadFirefoxPlaces("profile"); });
    return 0;
}
