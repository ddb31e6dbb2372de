/*
 * Turns image files into pairs of square PNGs, 16 and 32 pixels, and turns such pairs into icons
 * for the views. DrawPicture decodes, fits and encodes within its own call, sharing no state.
 * ToQIcon decodes the pairs again into pixmaps and keeps the results in static maps without a
 * lock, so it belongs on the GUI thread.
 */
#include "platform/Picture.h"
#include "platform/Icon.h"

#include <QBuffer>
#include <QHashFunctions>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <unordered_map>
#include <utility>

namespace {

constexpr int kSmall = 16;
constexpr int kLarge = 32;
// A picture of more pixels than this is refused unread: no icon needs them.
constexpr int kMostPixels = 4096 * 4096;
// Decoded pictures kept for the views: far more than any view shows at once.
constexpr size_t kKeptIcons = 2048;

QByteArray Bytes(std::string_view bytes) {
    // No copy is made: the array points at the caller's bytes, which must outlive it.
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The picture of the file nearest above size pixels, else its largest; a drawing (SVG) drawn
// at that size.
QImage ReadImage(std::string_view bytes, int size) {
    QByteArray data = Bytes(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage best;
    // While the choice is too small, bigger wins; after that, the smallest that still reaches
    // size. For size 32, 16 gives way to 48 and 48 to 32, while 24 does not replace 48.
    const auto better = [size](const QSize& candidate, const QSize& chosen) {
        const int width = std::max(candidate.width(), candidate.height());
        const int chosenWidth = std::max(chosen.width(), chosen.height());
        return chosenWidth < size ? width > chosenWidth : width >= size && width < chosenWidth;
    };
    // Some formats report a count of 0, yet one read may still succeed.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count && i < 64; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            break;
        const QSize known = reader.size();
        if (known.isValid() && static_cast<long long>(known.width()) * known.height() > kMostPixels)
            continue;
        if (reader.supportsOption(QImageIOHandler::ScaledSize) && reader.format() == "svg")
            reader.setScaledSize(QSize(size, size));
        QImage image = reader.read();
        if (!image.isNull() && (best.isNull() || better(image.size(), best.size())))
            best = std::move(image);
    }
    return best;
}

// Square, the picture in its middle, scaled smoothly to fit.
QImage Fitted(const QImage& image, int size) {
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    // A 48 by 24 picture fitted to 16 becomes 16 by 8 and is drawn at (0, 4), with transparent
    // bands above and below.
    const QImage scaled =
        image.size() == QSize(size, size)
            ? image
            : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    painter.end();
    return square;
}

std::string Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 0);
    return bytes.toStdString();
}

} // namespace

std::optional<CDrawnPicture> DrawPicture(std::string_view small, std::string_view large) {
    QImage smallImage = ReadImage(small, kSmall);
    QImage largeImage = ReadImage(large, kLarge);
    if (smallImage.isNull() && largeImage.isNull())
        return std::nullopt;
    // Past the check above at most one is null, so these two steps leave both filled.
    if (smallImage.isNull())
        smallImage = largeImage;
    if (largeImage.isNull())
        largeImage = smallImage;
    return CDrawnPicture{Png(Fitted(smallImage, kSmall)), Png(Fitted(largeImage, kLarge))};
}

QIcon ToQIcon(const PicturePtr& picture, HICON hNone) {
    if (!picture) {
        static std::unordered_map<HICON, QIcon> nones;
        const auto [none, bNew] = nones.try_emplace(hNone);
        if (bNew)
            none->second = ToQIcon(hNone);
        return none->second;
    }
    // Kept by the pictures' bytes, not by their holder: a holder replaced goes with its bytes.
    static std::unordered_map<size_t, QIcon> kept;
    // The factor keeps equal small and large bytes from cancelling each other to 0 in the
    // exclusive or.
    const size_t key = qHash(Bytes(picture->m_small)) ^ (qHash(Bytes(picture->m_large)) * 31);
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    // The whole map is dropped at the limit. Icons already handed out stay valid, as QIcon shares
    // its data by reference count.
    if (kept.size() >= kKeptIcons)
        kept.clear();
    QIcon icon;
    for (const std::string_view bytes : {picture->m_small, picture->m_large}) {
        QPixmap pixmap;
        if (pixmap.loadFromData(Bytes(bytes), "PNG"))
            icon.addPixmap(pixmap);
    }
    if (icon.isNull())
        icon = ToQIcon(nullptr, hNone);
    kept.emplace(key, icon);
    return icon;
}
