/*
 * Packs bookmarks, counts and refusals into flat lists of strings and reads them back. The first
 * string names the kind, and the rest is told apart by position alone: a request has the folder's
 * device and inode and then title and URL pairs, a reply of counts has six numbers and then three
 * strings for each note. Writer and reader therefore have to change together, and ImportFolderOf
 * and ReadImportReply check the size before they use a position.
 */
#include "app/ImportMessages.h"
#include "os/Translate.h"

#include "external/CharsetDecoder.h"
#include "external/ExternalError.h"

#include <charconv>
#include <string>
#include <utility>

namespace {

const char* const kImport = "import";
const char* const kImported = "imported";
const char* const kRefused = "refused";

// The whole field has to be the number: an empty field, "12x", a leading blank or a value too
// large for Number gives none.
template <typename Number> std::optional<Number> NumberOf(const std::string& field) {
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace

CHandOverMessage ImportRequest(const CFileIdentity& folder, CBookmarks bookmarks) {
    CHandOverMessage message = {kImport, std::to_string(folder.m_device),
                                std::to_string(folder.m_inode)};
    message.reserve(message.size() + 2 * bookmarks.size());
    for (CBookmark& bookmark : bookmarks) {
        message.push_back(std::move(bookmark.m_strTitle));
        message.push_back(std::move(bookmark.m_strUrl));
    }
    return message;
}

std::optional<CFileIdentity> ImportFolderOf(const CHandOverMessage& message) {
    // Three strings and then pairs make an odd size, 7 for two bookmarks, so an even one has a
    // title without its URL.
    if (message.size() < 3 || message.size() % 2 == 0 || message[0] != kImport)
        return std::nullopt;
    const std::optional<std::uint64_t> device = NumberOf<std::uint64_t>(message[1]);
    const std::optional<std::uint64_t> inode = NumberOf<std::uint64_t>(message[2]);
    if (!device || !inode)
        return std::nullopt;
    return CFileIdentity{*device, *inode};
}

// Whoever sent them, the texts are read as a bookmark file's in UTF-8 are.
CBookmarks ImportedBookmarks(const CHandOverMessage& request) {
    // ImportIntoFolder also reads its own request back here: its bookmarks were moved into the
    // request, and a later round may find the folder free and import them itself.
    CCharsetDecoder utf8("UTF-8");
    const auto decoded = [&](const std::string& text) {
        return std::string(utf8.Decode(text, true));
    };
    CBookmarks bookmarks;
    bookmarks.reserve(request.size() / 2);
    for (std::size_t i = 3; i + 1 < request.size(); i += 2)
        bookmarks.push_back({decoded(request[i]), decoded(request[i + 1])});
    return bookmarks;
}

// The counts, then each note's outcome and its two titles.
CHandOverMessage CountsReply(const CImportCounts& counts) {
    // The order is that of the fields table in ReadImportReply.
    CHandOverMessage reply = {kImported,
                              std::to_string(counts.m_nAdded),
                              std::to_string(counts.m_nRenamed),
                              std::to_string(counts.m_nDuplicate),
                              std::to_string(counts.m_nScheme),
                              std::to_string(counts.m_nEmptyUrl),
                              std::to_string(counts.m_nCodePage)};
    for (const CImportNote& note : counts.m_notes) {
        reply.push_back(std::to_string(note.m_outcome));
        reply.push_back(note.m_strTitle.str());
        reply.push_back(note.m_strNewTitle.str());
    }
    return reply;
}

CHandOverMessage RefusalReply(const CString& why) {
    return {kRefused, why.str()};
}

CImportCounts ReadImportReply(const CHandOverMessage& reply) {
    if (reply.size() == 2 && reply[0] == kRefused)
        throw CExternalError(reply[1]);
    constexpr size_t kCounts = 6;
    // Tested first, as the unsigned subtraction would wrap for a short reply. The division rounds
    // down and the size is then compared: 13 strings give 2 notes and 7 + 6 = 13, while 14 also
    // give 2 and are refused.
    const size_t nNotes = reply.size() > kCounts ? (reply.size() - kCounts - 1) / 3 : 0;
    if (reply.size() > kCounts && reply[0] == kImported &&
        reply.size() == 1 + kCounts + 3 * nNotes && nNotes <= CImportCounts::kNamed) {
        CImportCounts counts;
        int* const fields[kCounts] = {&counts.m_nAdded,  &counts.m_nRenamed,  &counts.m_nDuplicate,
                                      &counts.m_nScheme, &counts.m_nEmptyUrl, &counts.m_nCodePage};
        bool bRead = true;
        for (size_t i = 0; i < kCounts; ++i) {
            const std::optional<int> value = NumberOf<int>(reply[i + 1]);
            // One unreadable count spoils the reply; the 0 stored for it is not returned, as bRead
            // stays false.
            bRead = bRead && value;
            *fields[i] = value.value_or(0);
        }
        for (size_t i = 1 + kCounts; bRead && i < reply.size(); i += 3) {
            const std::optional<int> outcome = NumberOf<int>(reply[i]);
            // The number becomes an Outcome only by a cast, so it has to lie between the first and
            // last values accepted here. A note outside them is still appended, but ends the loop
            // and the counts are dropped.
            bRead =
                outcome && *outcome >= CImportNote::RENAMED && *outcome <= CImportNote::CODE_PAGE;
            counts.m_notes.push_back({static_cast<CImportNote::Outcome>(outcome.value_or(0)),
                                      CString(reply[i + 1]), CString(reply[i + 2])});
        }
        if (bRead)
            return counts;
    }
    throw CExternalError(Tr("このフォルダーで動いている QUIVERMARK の答えを読めませんでした。"));
}
