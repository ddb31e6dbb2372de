#include "platform/DialogFont.h"

#include <QFont>
#include <QStringList>

QFont DialogFont(const char* face, int nPointSize) {
    QFont font;
    // Emoji in titles come from a colour emoji font, not as boxes.
    font.setFamilies(QStringList{QString::fromUtf8(face), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("Noto Sans CJK JP"),
                                 QStringLiteral("Noto Color Emoji")});
    font.setPointSize(nPointSize);
    return font;
}
