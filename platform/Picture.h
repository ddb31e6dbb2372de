#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A small picture shown before a line's text, such as a site's icon: an image file (PNG) for
// each size it is drawn at, 16 and 32 pixels square. The bytes are another's, whom the
// pointer shares.
struct CPicture {
    std::string_view m_small;
    std::string_view m_large;
};
using PicturePtr = std::shared_ptr<const CPicture>;
// Line i's picture, asked for as the line comes into view; null shows the box's own.
using PictureSource = std::function<PicturePtr(int i)>;

// Image files drawn at 16 and at 32 pixels, as PNG files.
struct CDrawnPicture {
    std::string m_strSmall;
    std::string m_strLarge;
};
// Draws the bytes of image files (PNG, ICO, SVG, ...: whatever Qt's image plugins read; of an
// ICO's pictures the one nearest above the size), small at 16 pixels and large at 32; one that
// does not read as an image is drawn from the other. Nothing when neither reads as one. Safe on
// any thread.
std::optional<CDrawnPicture> DrawPicture(std::string_view small, std::string_view large);
