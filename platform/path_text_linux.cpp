#include "platform/path_text.h"

#include <QUrl>

#include <algorithm>

#include <optional>
#include <sys/stat.h>

namespace platform {

namespace {

// What the URI form begins with: the file scheme and an empty host.
const QString kUriStart = QStringLiteral("file:///");
constexpr qsizetype kSchemeSize = 7; // "file://"; the path begins with the third "/"

// RFC 3986 unreserved characters; "/" separates the path's parts and stays as it is too.
bool keptAsIs(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'/';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool isUtf8Text(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The path bytes of text when it is written in the URI form's characters, else nullopt.
std::optional<QByteArray> uriBytes(const QString &text)
{
    if (!text.startsWith(kUriStart))
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() - kSchemeSize);
    for (qsizetype i = kSchemeSize; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'%') {
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0 || (high == 0 && low == 0)) // no file name holds a 0 byte
                return std::nullopt;
            bytes += char(high * 16 + low);
            i += 2;
        } else if (keptAsIs(c)) {
            bytes += char(c);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// The bytes of a text in the URI form of a path that is no UTF-8, else nullopt.
std::optional<QByteArray> bytePath(const QString &text)
{
    std::optional<QByteArray> bytes = uriBytes(text);
    if (bytes && isUtf8Text(*bytes))
        return std::nullopt;
    return bytes;
}

} // namespace

QString pathText(const QByteArray &native)
{
    QString text = QString::fromUtf8(native);
    if (text.toUtf8() == native)
        return text;
    static const char16_t hex[] = u"0123456789ABCDEF";
    text = kUriStart.left(kSchemeSize);
    text.reserve(kSchemeSize + native.size() * 3);
    for (const char byte : native) {
        const auto b = static_cast<unsigned char>(byte);
        if (keptAsIs(b)) {
            text += QChar(char16_t(b));
        } else {
            text += QChar(u'%');
            text += QChar(hex[b >> 4]);
            text += QChar(hex[b & 15]);
        }
    }
    return text;
}

QByteArray nativePath(const QString &text)
{
    if (std::optional<QByteArray> bytes = bytePath(text))
        return *bytes;
    return text.toUtf8();
}

bool isBytePath(const QString &text)
{
    return bytePath(text).has_value();
}

QString shownPath(const QString &text)
{
    if (std::optional<QByteArray> bytes = bytePath(text))
        return QString::fromUtf8(*bytes);
    return text;
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

bool hasControl(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c); });
}

QString visibleControls(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (isControl(c))
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString fileUri(const QString &text)
{
    return isBytePath(text) ? text : QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded);
}

PathEntry pathEntry(const QString &text)
{
    struct stat st;
    if (text.isEmpty() || ::stat(nativePath(text).constData(), &st) != 0)
        return PathEntry::None;
    return S_ISDIR(st.st_mode) ? PathEntry::Folder : PathEntry::Other;
}

} // namespace platform
