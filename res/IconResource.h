#pragma once

#include <span>

// One picture of an icon: size x size pixels, one text row per line of pixels, each pixel
// a hexadecimal digit into the 16-colour palette or '.' for transparent.
struct IconImage {
    int size;
    std::span<const char* const> rows;
};

struct IconResource {
    int nID;
    std::span<const IconImage> images;
};

// The icon with this id; null when there is none.
const IconResource* FindIconResource(int nID);
