#include "external/CharsetDecoder.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";
const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

} // namespace

CCharsetDecoder::CCharsetDecoder(const std::string& charset)
    : m_cd(iconv_open("UTF-8", charset.c_str())), m_bUtf8(charset == "UTF-8") {}

CCharsetDecoder::~CCharsetDecoder() {
    if (m_cd != kNone)
        iconv_close(m_cd);
}

bool CCharsetDecoder::Knows(const std::string& charset) {
    return CCharsetDecoder(charset).m_cd != kNone;
}

std::string_view CCharsetDecoder::Decode(std::string_view bytes, bool bLast) {
    if (!m_pending.empty()) {
        m_joined = m_pending;
        m_joined += bytes;
        m_pending.clear();
        bytes = m_joined;
    }
    m_output.clear();
    if (!m_bUtf8) {
        Convert(bytes, bLast);
        return m_output;
    }
    // ASCII, most of any bookmark file, is UTF-8 as it stands; only the rest goes through
    // iconv, which checks it. A character cut at a run's end is cut for good unless the run
    // ends the piece.
    while (!bytes.empty()) {
        const auto other = std::find_if(bytes.begin(), bytes.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 0x80;
        });
        m_output.append(bytes.begin(), other);
        bytes.remove_prefix(static_cast<size_t>(other - bytes.begin()));
        const auto ascii = std::find_if(bytes.begin(), bytes.end(), [](char ch) {
            return static_cast<unsigned char>(ch) < 0x80;
        });
        const size_t run = static_cast<size_t>(ascii - bytes.begin());
        Convert(bytes.substr(0, run), bLast || run < bytes.size());
        bytes.remove_prefix(run);
    }
    return m_output;
}

// Appends the UTF-8 of bytes to the output; without bFinal, a character that bytes end
// inside waits for the next piece.
void CCharsetDecoder::Convert(std::string_view bytes, bool bFinal) {
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // Three bytes of UTF-8 for each byte in, as Latin-1's euro sign takes, are a bound for
    // most sets; a longer one grows the output.
    size_t written = m_output.size();
    m_output.resize(written + inLeft * 3 + 16);
    while (inLeft > 0) {
        char* out = m_output.data() + written;
        size_t outLeft = m_output.size() - written;
        const size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
        written = m_output.size() - outLeft;
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            m_output.resize(m_output.size() * 2);
        } else if (errno == EINVAL && !bFinal) {
            m_pending.assign(in, inLeft);
            break;
        } else {
            // A byte that begins no character, or the one character the text ends inside.
            m_bMetBadBytes = true;
            const size_t nBad = errno == EINVAL ? inLeft : 1;
            in += nBad;
            inLeft -= nBad;
            m_output.resize(std::max(m_output.size(), written + 3 + inLeft * 3 + 16));
            std::copy_n(kReplacement, 3, m_output.data() + written);
            written += 3;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    m_output.resize(written);
}
