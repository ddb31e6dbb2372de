#include "external/CharsetDecoder.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";
const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

} // namespace

CCharsetDecoder::CCharsetDecoder(const std::string& charset)
    : m_cd(iconv_open("UTF-8", charset.c_str())) {}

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
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // Three bytes of UTF-8 for each byte in, as Latin-1's euro sign takes, are a bound for
    // most sets; a longer one grows the output.
    m_output.resize(inLeft * 3 + 16);
    size_t written = 0;
    while (inLeft > 0) {
        char* out = m_output.data() + written;
        size_t outLeft = m_output.size() - written;
        const size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
        written = m_output.size() - outLeft;
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            m_output.resize(m_output.size() * 2);
        } else if (errno == EINVAL && !bLast) {
            m_pending.assign(in, inLeft);
            break;
        } else {
            // A byte that begins no character, or the text ends inside one.
            m_bMetBadBytes = true;
            ++in;
            --inLeft;
            m_output.resize(std::max(m_output.size(), written + 3 + inLeft * 3 + 16));
            std::copy_n(kReplacement, 3, m_output.data() + written);
            written += 3;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return {m_output.data(), written};
}
