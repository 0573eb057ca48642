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

bool containsText(QByteArrayView bytes, QByteArrayView needle)
{
    if (needle.isEmpty())
        return true;
    qsizetype boundary = 0; // where a character starts, at or before the next match
    for (qsizetype from = 0;;) {
        const qsizetype at = bytes.indexOf(needle, from);
        if (at < 0)
            return false;
        while (boundary < at) {
            const bool wide = uchar(bytes[boundary]) >= 0x80;
            const bool four = wide && boundary + 1 < bytes.size() && bytes[boundary + 1] >= '0' && bytes[boundary + 1] <= '9';
            boundary += four ? 4 : wide ? 2 : 1;
        }
        if (boundary == at)
            return true;
        from = at + 1;
    }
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
