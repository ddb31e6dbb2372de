// Writes icon 128 for the hicolor icon theme: <folder>/<size>x<size>/apps/<name>.png at
// each size the theme asks for, and <folder>/scalable/apps/<name>.svg. Every picture is
// the icon's own pixels: the 16-pixel picture at 16, the 32-pixel one at 32 and 48, the
// 64-pixel one at 64 and above, each enlarged pixel by pixel, and the SVG draws the 64-pixel
// one as squares.

#include "platform/Icon.h"
#include "res/Resource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

namespace {

QString Svg(const QImage& image) {
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%1\" viewBox=\"0 0 %1 %1\" "
                                 "shape-rendering=\"crispEdges\">\n")
                      .arg(image.width());
    // One rectangle for each run of equal pixels along a row.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const QRgb pixel = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == pixel)
                ++end;
            if (qAlpha(pixel))
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                                      "fill=\"#%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'));
            x = end;
        }
    }
    return svg + QStringLiteral("</svg>\n");
}

bool MakeFolderFor(const QString& path) {
    return QDir().mkpath(QFileInfo(path).path());
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qm_icons <folder> <name>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QIcon icon = ToQIcon(AfxLoadIcon(IDR_MAINFRAME));
    const QImage small = icon.pixmap(16).toImage();
    const QImage large = icon.pixmap(32).toImage();
    const QImage huge = icon.pixmap(64).toImage();

    bool bSaved = true;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage& source = size >= 64 ? huge : size >= 32 ? large : small;
        const QImage picture =
            source.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
        bSaved = bSaved && MakeFolderFor(path) && picture.save(path, "PNG");
    }
    const QString svg = QStringLiteral("%1/scalable/apps/%2.svg").arg(folder, name);
    bSaved = bSaved && MakeFolderFor(svg) &&
             WriteFile(svg, Svg(huge.convertToFormat(QImage::Format_ARGB32)).toUtf8());
    if (!bSaved)
        std::fprintf(stderr, "qm_icons: cannot write the icons into %s\n", argv[1]);
    return bSaved ? 0 : 1;
}
