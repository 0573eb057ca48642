#include "store/gbk_text.h"

#include "platform/gb18030.h"

namespace gbk {

namespace {
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Bytes the code point at text[i] takes; advances i past it.
qsizetype takeCodePoint(QStringView text, qsizetype &i)
{
    const QChar c = text[i];
    if (c.unicode() < 0x80) {
        ++i;
        return 1;
    }
    const qsizetype units = (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QByteArray bytes = platform::toGb18030(text.mid(i, units));
    i += units;
    return bytes.size();
}
} // namespace

QByteArray encode(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    return platform::toGb18030(text);
}

QString decode(QByteArrayView bytes)
{
    bool ascii = true;
    for (char b : bytes)
        if (uchar(b) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    return platform::fromGb18030(bytes);
}

qsizetype length(QStringView text)
{
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size();)
        total += takeCodePoint(text, i);
    return total;
}

QString cut(const QString &text, qsizetype maxBytes)
{
    qsizetype total = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype next = i;
        const qsizetype bytes = takeCodePoint(text, next);
        if (total + bytes > maxBytes)
            return text.left(i);
        total += bytes;
        i = next;
    }
    return text;
}

} // namespace gbk
