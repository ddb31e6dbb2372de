// Any bytes as they come to the window's socket: read as messages until the link ends, every
// message read the same once it is sent again; an import request's bookmarks taken into a
// list as a bookmark file's are, and a request made of them reads the same; a reply read as
// the counts, which a reply made of them gives again, or refused with a message.
#include "FuzzFolder.h"
#include "ImportedBookmarks.h"

#include "app/ImportMessages.h"
#include "external/ExternalError.h"
#include "instance/HandOverLink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Waits for a message that is whole, or for the peer's end, no longer than this.
constexpr int kReadMs = 1000;

// The fuzz folder's lock, held, and its socket, listening, for every input.
class Socket {
public:
    Socket() : m_lock(".") {
        fuzz::Check(m_lock.TryLock(), "the fuzz folder's lock is taken");
        m_listening = CHandOverLink::Listen(m_lock);
        fuzz::Check(m_listening >= 0, "the fuzz folder's socket listens");
    }

    // The bytes sent by a caller that then stops sending, as the window reads them.
    std::vector<CHandOverMessage> Read(const std::string& bytes) const {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        m_lock.SocketPath().copy(address.sun_path, sizeof address.sun_path - 1);
        const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        fuzz::Check(
            ::connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0,
            "a caller connects");
        // Inputs are shorter than the socket's buffer: written whole before they are read.
        fuzz::Check(::write(caller, bytes.data(), bytes.size()) ==
                        static_cast<ssize_t>(bytes.size()),
                    "a caller's bytes are sent");
        ::shutdown(caller, SHUT_WR);
        CHandOverLink window = CHandOverLink::Accept(m_listening);
        std::vector<CHandOverMessage> messages;
        while (std::optional<CHandOverMessage> message = window.Receive(kReadMs))
            messages.push_back(std::move(*message));
        ::close(caller);
        return messages;
    }

    // The message sent by a link of the program's own, as the window reads it.
    std::optional<CHandOverMessage> SentAgain(const CHandOverMessage& message) const {
        CHandOverLink caller = CHandOverLink::Connect(m_lock);
        CHandOverLink window = CHandOverLink::Accept(m_listening);
        fuzz::Check(caller.Send(message, CHandOverLink::kMessageMs), "a message is sent again");
        return window.Receive(kReadMs);
    }

private:
    CFolderLock m_lock;
    int m_listening = -1;
};

bool Same(const CBookmarks& a, const CBookmarks& b) {
    return std::ranges::equal(a, b, [](const CBookmark& x, const CBookmark& y) {
        return x.m_strTitle == y.m_strTitle && x.m_strUrl == y.m_strUrl;
    });
}

void CheckImportRequest(const CHandOverMessage& message) {
    const std::optional<CFileIdentity> folder = ImportFolderOf(message);
    if (!folder)
        return;
    const CBookmarks bookmarks = ImportedBookmarks(message);
    const CHandOverMessage again = ImportRequest(*folder, bookmarks);
    fuzz::Check(ImportFolderOf(again) == folder && Same(ImportedBookmarks(again), bookmarks),
                "a request made of an import's bookmarks reads the same");
    fuzz::CheckImported([&] { return bookmarks; });
}

void CheckReply(const CHandOverMessage& message) {
    try {
        const CHandOverMessage counts = CountsReply(ReadImportReply(message));
        fuzz::Check(CountsReply(ReadImportReply(counts)) == counts,
                    "a reply made of the counts read gives them again");
    } catch (const CExternalError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Socket socket;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const CHandOverMessage& message : socket.Read(bytes)) {
        fuzz::Check(socket.SentAgain(message) == message, "a message sent again reads the same");
        CheckImportRequest(message);
        CheckReply(message);
    }
    return 0;
}
