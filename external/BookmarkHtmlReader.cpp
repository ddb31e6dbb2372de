#include "external/BookmarkHtmlReader.h"

#include "external/ExternalError.h"
#include "platform/SystemError.h"

#include <libxml/HTMLparser.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// What the parser has read: the links so far, and the one still open.
struct CReading {
    CBookmarks m_bookmarks;
    std::optional<CBookmark> m_link;

    void EndLink() {
        if (!m_link)
            return;
        // Blanks at the ends of an element's text are the file's layout, not the title.
        m_link->m_strTitle = std::string(Trimmed(m_link->m_strTitle));
        m_bookmarks.push_back(std::move(*m_link));
        m_link.reset();
    }
};

CReading& ReadingOf(void* context) {
    return *static_cast<CReading*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

bool IsLink(const xmlChar* name) {
    return xmlStrcasecmp(name, BAD_CAST "a") == 0;
}

void OnStartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    if (!IsLink(name))
        return;
    CReading& reading = ReadingOf(context);
    reading.EndLink(); // a link left open ends where the next begins
    for (const xmlChar** attribute = attributes; attribute && attribute[0]; attribute += 2) {
        if (xmlStrcasecmp(attribute[0], BAD_CAST "href") == 0) {
            const char* url = attribute[1] ? reinterpret_cast<const char*>(attribute[1]) : "";
            reading.m_link = CBookmark{{}, url};
        }
    }
}

void OnEndElement(void* context, const xmlChar* name) {
    if (IsLink(name))
        ReadingOf(context).EndLink();
}

void OnCharacters(void* context, const xmlChar* text, int length) {
    CReading& reading = ReadingOf(context);
    if (reading.m_link)
        reading.m_link->m_strTitle.append(reinterpret_cast<const char*>(text), length);
}

[[noreturn]] void FailReading(const std::string& path, const std::string& reason) {
    throw CExternalError("ブックマーク（" + path + "）を読み込めません。\n" + reason);
}

} // namespace

CBookmarks ReadBookmarkHtml(const std::string& path) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        FailReading(path, SystemErrorText(errno));

    htmlSAXHandler handler{};
    handler.startElement = OnStartElement;
    handler.endElement = OnEndElement;
    handler.characters = OnCharacters;
    handler.ignorableWhitespace = OnCharacters;
    CReading reading;
    const std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)> parser(
        htmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, path.c_str(),
                                 XML_CHAR_ENCODING_NONE),
        htmlFreeParserCtxt);
    if (!parser)
        FailReading(path, SystemErrorText(ENOMEM));
    parser->_private = &reading;
    htmlCtxtUseOptions(parser.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                         HTML_PARSE_NOWARNING | HTML_PARSE_NONET);

    const auto buffer = std::make_unique<char[]>(kChunkSize);
    size_t count;
    while ((count = std::fread(buffer.get(), 1, kChunkSize, file.get())) > 0)
        htmlParseChunk(parser.get(), buffer.get(), static_cast<int>(count), 0);
    if (std::ferror(file.get()))
        FailReading(path, SystemErrorText(errno));
    htmlParseChunk(parser.get(), nullptr, 0, 1);
    reading.EndLink();
    return std::move(reading.m_bookmarks);
}
