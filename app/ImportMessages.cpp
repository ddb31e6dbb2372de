/*
 * Converts an import request and its reply to and from flat lists of strings. A request holds a
 * keyword, the folder's device and inode, then a title and a URL for each bookmark. A reply holds
 * a keyword with either five counts or one reason. Fields are known only by position, so a writer
 * and its reader must change together.
 */
#include "app/ImportMessages.h"

#include "external/ExternalError.h"

#include <charconv>
#include <string>

namespace {

const char* const kImport = "import";
const char* const kImported = "imported";
const char* const kRefused = "refused";

// The number must fill the whole field: "12" reads as 12, while "12x", an empty field or a value
// too large for the type gives none.
template <typename Number> std::optional<Number> NumberOf(const std::string& field) {
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace

CHandOverMessage ImportRequest(const CFileIdentity& folder, const CBookmarks& bookmarks) {
    CHandOverMessage message = {kImport, std::to_string(folder.m_device),
                                std::to_string(folder.m_inode)};
    message.reserve(message.size() + 2 * bookmarks.size());
    for (const CBookmark& bookmark : bookmarks) {
        message.push_back(bookmark.m_strTitle);
        message.push_back(bookmark.m_strUrl);
    }
    return message;
}

std::optional<CImportRequest> ReadImportRequest(const CHandOverMessage& message) {
    // Three leading fields plus pairs make an odd size: two bookmarks give 7, and none gives 3. An
    // even size would leave a title without its URL and send the loop below past the end.
    if (message.size() < 3 || message.size() % 2 == 0 || message[0] != kImport)
        return std::nullopt;
    const std::optional<std::uint64_t> device = NumberOf<std::uint64_t>(message[1]);
    const std::optional<std::uint64_t> inode = NumberOf<std::uint64_t>(message[2]);
    if (!device || !inode)
        return std::nullopt;
    CImportRequest request{{*device, *inode}, {}};
    request.m_bookmarks.reserve((message.size() - 3) / 2);
    for (std::size_t i = 3; i < message.size(); i += 2)
        request.m_bookmarks.push_back({message[i], message[i + 1]});
    return request;
}

CHandOverMessage CountsReply(const CImportCounts& counts) {
    return {kImported,
            std::to_string(counts.m_nAdded),
            std::to_string(counts.m_nDuplicate),
            std::to_string(counts.m_nScheme),
            std::to_string(counts.m_nEmptyUrl),
            std::to_string(counts.m_nCodePage)};
}

CHandOverMessage RefusalReply(const CString& why) {
    return {kRefused, why.str()};
}

CImportCounts ReadImportReply(const CHandOverMessage& reply) {
    if (reply.size() == 2 && reply[0] == kRefused)
        throw CExternalError(reply[1]);
    if (reply.size() == 6 && reply[0] == kImported) {
        CImportCounts counts;
        // The order must match CountsReply; all five are int, so a swap would compile and mix up
        // the counts.
        int* const fields[] = {&counts.m_nAdded, &counts.m_nDuplicate, &counts.m_nScheme,
                               &counts.m_nEmptyUrl, &counts.m_nCodePage};
        bool bRead = true;
        for (int i = 0; i < 5; ++i) {
            const std::optional<int> value = NumberOf<int>(reply[i + 1]);
            // One unreadable field spoils the whole reply: bRead stays false, and the partly
            // filled counts are dropped for the exception below.
            bRead = bRead && value;
            *fields[i] = value.value_or(0);
        }
        if (bRead)
            return counts;
    }
    throw CExternalError("このフォルダーで動いている QUIVERMARK の答えを読めませんでした。");
}
