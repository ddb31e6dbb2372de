#include "platform/DialogFont.h"

#include <QFont>
#include <QStringList>

QFont DialogFont(const char* face, int nPointSize) {
    QFont font;
    font.setFamilies(QStringList{QString::fromUtf8(face), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(nPointSize);
    return font;
}
