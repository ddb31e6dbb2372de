// Any bytes as a list's choices file: read whole, or refused as a file not of this version;
// what was read is written and read again the same, and written again as the same bytes; the
// choices offered for any text are found without a fault.
#include "FuzzFolder.h"

#include "learn/ChoicesFormat.h"
#include "os/StdioFile.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::int64_t kNow = 1'700'000'000;

bool Read(const char* name, std::string& listPath, CChoiceHistory& history) {
    CStdioFile file;
    fuzz::Check(file.Open(CString(name), CStdioFile::modeRead | CStdioFile::typeText),
                "the file written can be opened");
    try {
        ReadChoicesFile(file, listPath, history);
        return true;
    } catch (const CFileException& error) {
        fuzz::Check(error.m_cause == CFileException::refused,
                    "only a file not of this version is refused");
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("choices", std::string(reinterpret_cast<const char*>(data), size));
    std::string listPath;
    CChoiceHistory history;
    if (!Read("choices", listPath, history))
        return 0;
    const std::string bytes = ChoicesFileBytes(listPath, history);
    fuzz::WriteFile("written", bytes);
    std::string listPathAgain;
    CChoiceHistory again;
    fuzz::Check(Read("written", listPathAgain, again), "what was written reads again");
    fuzz::Check(listPathAgain == listPath, "the list's path reads back the same");
    fuzz::Check(again.GetTexts().size() == history.GetTexts().size(), "every text reads back");
    fuzz::Check(ChoicesFileBytes(listPathAgain, again) == bytes,
                "what was read back is written as the same bytes");
    for (const auto& [text, choices] : history.GetTexts()) {
        history.Offer(text.substr(0, 1), kNow, 20, [](const CChoice&, double count) {
            fuzz::Check(count > 0 && count <= CChoiceHistory::kMostCount,
                        "a count offered is one that was kept");
            return true;
        });
    }
    history.Age(kNow);
    return 0;
}
