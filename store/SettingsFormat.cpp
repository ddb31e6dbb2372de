#include "store/SettingsFormat.h"

#include "os/ReplaceFile.h"
#include "os/StdioFile.h"
#include "store/StoreRefusal.h"

#include <utility>

namespace {

const CString kBrowserHeader("[Browser]");
const CString kHomePageHeader("[HOME PAGE]");

} // namespace

bool IsSettingsHeader(const CString& line) {
    return line == kBrowserHeader || line == kHomePageHeader;
}

void ReadSettingsFile(CStdioFile& file, CString& browser, CString& homePage) {
    CString newBrowser = browser;
    CString newHomePage = homePage;
    file.SeekToBegin();
    CString line;
    while (file.ReadString(line)) {
        if (line == kBrowserHeader)
            file.ReadString(newBrowser);
        else if (line == kHomePageHeader)
            file.ReadString(newHomePage);
    }
    if (file.TextAfterEnd())
        CStoreRefusal::Throw(CStoreRefusal::notReadWhole, file.GetFilePath());
    browser = std::move(newBrowser);
    homePage = std::move(newHomePage);
}

void WriteSettingsFile(CReplaceFile& output, const CString& browser, const CString& homePage) {
    output.WriteString(kBrowserHeader + "\n");
    if (!browser.IsEmpty())
        output.WriteString(browser + "\n");
    // With no browser set, this empty line directly follows the browser header and is read back as
    // the empty value.
    output.WriteString("\n");
    output.WriteString(kHomePageHeader + "\n");
    output.WriteString(homePage + "\n");
}
