/*
 * Passes bytes through unchanged unless they begin with gzip's two magic bytes, in which case zlib
 * inflates them piece by piece into a string. The caller's limit applies to the result on both
 * paths.
 */
#include "external/GzipData.h"

#include <zlib.h>

#include <algorithm>

namespace {

bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

} // namespace

std::optional<std::string> UnpackedGzip(std::string_view bytes, std::size_t nLimit) {
    if (!IsGzip(bytes))
        return bytes.size() <= nLimit ? std::optional(std::string(bytes)) : std::nullopt;
    z_stream stream{};
    // 16 above the window's bits: a gzip header and trailer, not zlib's.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT32_MAX));
    std::string unpacked;
    int result = Z_OK;
    char piece[16384];
    // The size is tested before each piece, so the string passes nLimit by at most one piece,
    // 16384 bytes, before the loop ends and the result is refused.
    while (result == Z_OK && unpacked.size() <= nLimit) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        result = inflate(&stream, Z_NO_FLUSH);
        unpacked.append(piece, sizeof piece - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // cut short
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || unpacked.size() > nLimit)
        return std::nullopt;
    return unpacked;
}
