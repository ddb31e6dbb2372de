#include "external/BookmarkHtmlReader.h"
#include "os/Translate.h"

#include "external/CharsetDecoder.h"
#include "external/SourceFile.h"
#include "os/SystemError.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace {

using CParser = std::unique_ptr<htmlParserCtxt, void (*)(htmlParserCtxtPtr)>;

// The parser is given UTF-8 only, decoded here, and ignores the charset the file names: left
// to itself, it reads the rest of a file as Latin-1 from the first byte that is not UTF-8.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;

CParser MakeParser(htmlSAXHandler& handler, void* pPrivate) {
    CParser parser(
        htmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8),
        htmlFreeParserCtxt);
    if (parser) {
        parser->_private = pPrivate;
        htmlCtxtUseOptions(parser.get(), kParseOptions);
    }
    return parser;
}

template <class T> T& PrivateOf(void* context) {
    return *static_cast<T*>(static_cast<htmlParserCtxtPtr>(context)->_private);
}

bool Is(const xmlChar* name, const char* expected) {
    return xmlStrcasecmp(name, BAD_CAST expected) == 0;
}

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) {
        return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    });
    return lower;
}

// What the parser has read: the links so far, the one still open, and whether anything of
// a bookmark file's own shape was seen.
struct CReading {
    CBookmarks m_bookmarks;
    std::optional<CBookmark> m_link;
    bool m_bShaped = false;
    bool m_bStoppedAtBadByte = false;

    void EndLink() {
        if (!m_link)
            return;
        // Blanks at the ends of an element's text are the file's layout, not the title.
        m_link->m_strTitle = std::string(Trimmed(m_link->m_strTitle));
        m_bookmarks.push_back(std::move(*m_link));
        m_link.reset();
    }
};

void OnDocumentType(void* context, const xmlChar* name, const xmlChar*, const xmlChar*) {
    if (name && Is(name, "NETSCAPE-Bookmark-file-1"))
        PrivateOf<CReading>(context).m_bShaped = true;
}

void OnStartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    CReading& reading = PrivateOf<CReading>(context);
    // The folders' lists and their entries, which an export holds even without bookmarks.
    if (Is(name, "dl") || Is(name, "dt"))
        reading.m_bShaped = true;
    if (!Is(name, "a"))
        return;
    reading.EndLink(); // a link left open ends where the next begins
    for (const xmlChar** attribute = attributes; attribute && attribute[0]; attribute += 2) {
        if (Is(attribute[0], "href")) {
            const char* url = attribute[1] ? reinterpret_cast<const char*>(attribute[1]) : "";
            reading.m_link = CBookmark{{}, url};
        }
    }
}

void OnEndElement(void* context, const xmlChar* name) {
    if (Is(name, "a"))
        PrivateOf<CReading>(context).EndLink();
}

void OnCharacters(void* context, const xmlChar* text, int length) {
    CReading& reading = PrivateOf<CReading>(context);
    if (reading.m_link)
        reading.m_link->m_strTitle.append(reinterpret_cast<const char*>(text), length);
}

// The charset a <meta> of the head names: charset="...", or the http-equiv Content-Type's
// "charset=...". The head ends at the first element of the body.
struct CHead {
    std::string m_strCharset;
};

void OnHeadElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    if (!Is(name, "meta")) {
        if (!Is(name, "html") && !Is(name, "head") && !Is(name, "title"))
            xmlStopParser(static_cast<htmlParserCtxtPtr>(context));
        return;
    }
    std::string content;
    bool bContentType = false;
    for (const xmlChar** attribute = attributes; attribute && attribute[0]; attribute += 2) {
        const std::string value = attribute[1] ? reinterpret_cast<const char*>(attribute[1]) : "";
        if (Is(attribute[0], "charset"))
            PrivateOf<CHead>(context).m_strCharset = value;
        else if (Is(attribute[0], "http-equiv"))
            bContentType = Lowercase(value) == "content-type";
        else if (Is(attribute[0], "content"))
            content = Lowercase(value);
    }
    const size_t at = content.find("charset=");
    if (bContentType && at != std::string::npos) {
        const std::string_view rest = std::string_view(content).substr(at + 8);
        PrivateOf<CHead>(context).m_strCharset = rest.substr(0, rest.find_first_of("; \t\"'"));
    }
}

// The name iconv knows a charset label by, read as browsers read it: Shift_JIS as Windows
// writes it, with its own characters, and Latin-1 as Windows-1252.
std::string IconvName(const std::string& label) {
    const std::string name = Lowercase(Trimmed(label));
    for (const char* shiftJis : {"shift_jis", "shift-jis", "sjis", "x-sjis", "ms_kanji",
                                 "csshiftjis", "windows-31j", "cp932", "ms932"}) {
        if (name == shiftJis)
            return "CP932";
    }
    for (const char* utf8 : {"utf-8", "utf8", "unicode-1-1-utf-8"}) {
        if (name == utf8)
            return "UTF-8";
    }
    for (const char* latin1 : {"iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii",
                               "windows-1252", "cp1252"}) {
        if (name == latin1)
            return "WINDOWS-1252";
    }
    return name;
}

// The charset a file declares, by a byte order mark or in its head, if iconv knows it; and
// how long the mark is.
std::pair<std::string, size_t> DeclaredCharset(std::string_view head) {
    const std::pair<std::string_view, const char*> marks[] = {
        {"\xEF\xBB\xBF", "UTF-8"}, {"\xFF\xFE", "UTF-16LE"}, {"\xFE\xFF", "UTF-16BE"}};
    for (const auto& [mark, charset] : marks) {
        if (head.starts_with(mark))
            return {charset, mark.size()};
    }
    htmlSAXHandler handler{};
    handler.startElement = OnHeadElement;
    CHead found;
    const CParser parser = MakeParser(handler, &found);
    if (parser)
        htmlParseChunk(parser.get(), head.data(), static_cast<int>(head.size()), 1);
    const std::string charset = IconvName(found.m_strCharset);
    return {!charset.empty() && CCharsetDecoder::Knows(charset) ? charset : "", 0};
}

// The file as the parser pulls it, a little at a time as it goes: its pieces decoded from
// the charset, without NUL bytes, which the parser takes one at a time through its error
// path, a couple of megabytes a second (a file of zeros would take many minutes); no
// bookmark holds one. What reading raised waits for the parser to return. (Pushed pieces,
// libxml2 2.9 parses only once the last is given: the whole file in memory, and no cancel.)
// A charset only tried ends the file with the piece of its first bad byte.
class CDecodedInput {
public:
    CDecodedInput(CSourceFile& file, std::string_view first, const std::string& charset,
                  bool bTried)
        : m_file(file), m_first(first), m_decoder(charset), m_bTried(bTried) {}

    static int Read(void* pInput, char* buffer, int nLength) {
        auto& input = *static_cast<CDecodedInput*>(pInput);
        try {
            return input.Take(buffer, static_cast<size_t>(nLength));
        } catch (...) {
            input.m_failure = std::current_exception();
            return -1;
        }
    }

    void RethrowFailure() const {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }
    bool StoppedAtBadByte() const { return m_bTried && m_decoder.MetBadBytes(); }

private:
    int Take(char* buffer, size_t nLength) {
        size_t nTaken = 0;
        while (nTaken == 0 && !(m_decoded.empty() && m_bEnded)) {
            if (m_decoded.empty()) {
                const std::string_view piece =
                    m_first.empty() ? m_file.Read() : std::exchange(m_first, {});
                m_bEnded = piece.empty();
                m_decoded = m_decoder.Decode(piece, m_bEnded);
                m_bEnded = m_bEnded || StoppedAtBadByte();
            }
            while (nTaken < nLength && !m_decoded.empty()) {
                const size_t run = std::min(m_decoded.find('\0'), nLength - nTaken);
                const size_t n = std::min(run, m_decoded.size());
                std::copy_n(m_decoded.data(), n, buffer + nTaken);
                nTaken += n;
                m_decoded.remove_prefix(n);
                m_decoded.remove_prefix(
                    std::min(m_decoded.find_first_not_of('\0'), m_decoded.size()));
            }
        }
        return static_cast<int>(nTaken);
    }

    CSourceFile& m_file;
    std::string_view m_first;
    CCharsetDecoder m_decoder;
    bool m_bTried;
    std::string_view m_decoded; // not taken yet
    bool m_bEnded = false;
    std::exception_ptr m_failure;
};

// The whole file, its first piece given, decoded from charset; or, when the charset is only
// tried, up to the piece of its first bad byte.
CReading Parse(CSourceFile& file, std::string_view first, const std::string& charset, bool bTried) {
    const CParser parser(htmlNewParserCtxt(), htmlFreeParserCtxt);
    if (!parser)
        file.Fail(SystemErrorText(ENOMEM));
    htmlSAXHandler handler{};
    handler.internalSubset = OnDocumentType;
    handler.startElement = OnStartElement;
    handler.endElement = OnEndElement;
    handler.characters = OnCharacters;
    handler.ignorableWhitespace = OnCharacters;
    *parser->sax = handler;
    CReading reading;
    parser->_private = &reading;
    htmlCtxtUseOptions(parser.get(), kParseOptions);
    CDecodedInput input(file, first, charset, bTried);
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateIO(CDecodedInput::Read, nullptr, &input, XML_CHAR_ENCODING_UTF8);
    xmlParserInputPtr stream =
        buffer ? xmlNewIOInputStream(parser.get(), buffer, XML_CHAR_ENCODING_UTF8) : nullptr;
    if (!stream) {
        xmlFreeParserInputBuffer(buffer);
        file.Fail(SystemErrorText(ENOMEM));
    }
    inputPush(parser.get(), stream);
    htmlParseDocument(parser.get());
    input.RethrowFailure();
    reading.EndLink();
    reading.m_bStoppedAtBadByte = input.StoppedAtBadByte();
    return reading;
}

// A file that declares no charset: UTF-8 when its bytes are UTF-8, else CP932, which the
// Japanese browsers' old exports are in whatever system reads them.
CReading ParseUndeclared(CSourceFile& file, std::string_view first) {
    CReading reading = Parse(file, first, "UTF-8", true);
    if (!reading.m_bStoppedAtBadByte)
        return reading;
    file.Rewind();
    return Parse(file, file.Read(), "CP932", true);
}

} // namespace

CBookmarks ReadBookmarkHtml(const std::string& path, CProgress* pProgress) {
    CSourceFile file = CSourceFile::OfBookmarks(path, pProgress);
    std::string_view first = file.Read();
    const auto [declared, nMark] = DeclaredCharset(first);
    first.remove_prefix(nMark);
    CReading reading =
        declared.empty() ? ParseUndeclared(file, first) : Parse(file, first, declared, false);
    if (reading.m_bookmarks.empty() && !reading.m_bShaped)
        file.Fail(Tr("ブックマークのファイルではありません。"));
    // Read in either, its titles would be stored as runs of replacement characters.
    if (reading.m_bStoppedAtBadByte)
        file.Fail(Tr("文字コードが UTF-8 でも Shift_JIS でもありません。文字コードを <meta "
                     "charset=\"...\"> で指定したファイルなら読み込めます。"));
    return std::move(reading.m_bookmarks);
}
