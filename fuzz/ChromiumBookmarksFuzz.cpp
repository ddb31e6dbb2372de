// Any bytes as a Chromium profile's Bookmarks file: read or refused with a message, and what
// is read is taken into a list whose file holds it as it was taken.
#include "FuzzFolder.h"
#include "ImportedBookmarks.h"

#include "external/ChromiumBookmarks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("Bookmarks", std::string(reinterpret_cast<const char*>(data), size));
    fuzz::CheckImported([] { return ReadChromiumBookmarks("Bookmarks"); });
    return 0;
}
