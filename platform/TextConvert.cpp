/*
 * Converts between CString bytes and QString, asking GetCodePage at each call, so bytes made under
 * one code page convert wrongly after a switch to the other.
 */
#include "platform/TextConvert.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The IANA name of the Windows flavour of Shift_JIS.
constexpr char kCp932[] = "windows-31j";

} // namespace

QString ToQString(const CString& text) {
    return ToQString(std::string_view(text.str()));
}

QString ToQString(std::string_view text) {
    const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    if (GetCodePage() == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(kCp932);
    return decoder.decode(bytes);
}

CString FromQString(const QString& text) {
    if (GetCodePage() == CodePage::Utf8)
        return CString(text.toStdString());
    QStringEncoder encoder(kCp932);
    const QByteArray bytes = encoder.encode(text);
    // The explicit length keeps zero bytes inside the text, which a plain C string would end at.
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}
