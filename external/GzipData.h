#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Bytes as they are, or unpacked when they are gzip-packed, as browsers once kept some icons.
// Nothing when the packed bytes are broken, or would unpack to more than nLimit bytes.
std::optional<std::string> UnpackedGzip(std::string_view bytes, std::size_t nLimit);
