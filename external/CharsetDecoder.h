#pragma once

#include <string>
#include <string_view>

// Text in a character set made UTF-8 a piece at a time: a character cut between two pieces
// is joined again, and each byte that is no character of the set, as a character the end of
// the text cuts, becomes U+FFFD, so that the rest of the text stays as it was.
class CCharsetDecoder {
public:
    explicit CCharsetDecoder(const std::string& charset); // an iconv name
    ~CCharsetDecoder();
    CCharsetDecoder(const CCharsetDecoder&) = delete;
    CCharsetDecoder& operator=(const CCharsetDecoder&) = delete;

    static bool Knows(const std::string& charset);

    // The UTF-8 of bytes after what the pieces before left unfinished; the last piece leaves
    // nothing. Valid until the next call.
    std::string_view Decode(std::string_view bytes, bool bLast);
    bool MetBadBytes() const { return m_bMetBadBytes; }

private:
    void Convert(std::string_view bytes, bool bFinal);

    void* m_cd;
    bool m_bUtf8;
    std::string m_pending; // the start of a character that the next piece ends
    std::string m_joined;
    std::string m_output;
    bool m_bMetBadBytes = false;
};
