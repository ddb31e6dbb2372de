/*
 * Turns icon resources, whose pictures are rows of characters, into Qt icons. ToQIcon makes one
 * pixmap for each of the icon's pictures, so that QIcon can choose among them by size, and
 * ToQImage draws each from the palette.
 */
#include "platform/Icon.h"
#include "res/IconResource.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

// The 16-colour palette that icon pictures index.
constexpr QRgb kPalette[16] = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

// A pixel's palette index; -1 for a transparent one.
int PaletteIndex(char pixel) {
    if (pixel >= '0' && pixel <= '9')
        return pixel - '0';
    if (pixel >= 'a' && pixel <= 'f')
        return pixel - 'a' + 10;
    return -1;
}

QImage ToQImage(const IconImage& picture) {
    QImage image(picture.size, picture.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < picture.size; ++y) {
        const char* row = picture.rows[y];
        // A row may end before size: the loop stops at its terminating null and the remaining
        // pixels keep the transparent fill. A 'c' gives index 12, opaque blue 0xff0000ff.
        for (int x = 0; x < picture.size && row[x]; ++x) {
            if (const int index = PaletteIndex(row[x]); index >= 0)
                image.setPixel(x, y, kPalette[index]);
        }
    }
    return image;
}

} // namespace

HICON AfxLoadIcon(int nIDResource) {
    return FindIconResource(nIDResource);
}

QIcon ToQIcon(HICON hIcon) {
    QIcon icon;
    if (hIcon) {
        for (const IconImage& picture : hIcon->images)
            icon.addPixmap(QPixmap::fromImage(ToQImage(picture)));
    }
    return icon;
}
