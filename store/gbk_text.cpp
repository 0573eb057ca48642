#include "store/gbk_text.h"

#include "platform/gb18030.h"

#include <algorithm>
#include <vector>

namespace gbk {

namespace {
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The GB18030 forms of the characters of the Basic Multilingual Plane, each asked of the system
// converter the first time it is met: a shortcut file holds tens of thousands of texts, and a
// converter call per text (or, when measuring, per character) cost more than the rest of saving.
// The code page has no shift states, so a text's form is its characters' forms in a row.
class CharacterForms
{
public:
    QByteArrayView of(char16_t c)
    {
        Form &form = m_forms[c];
        if (form.size == 0) {
            const QByteArray bytes = platform::toGb18030(QStringView(&c, 1));
            form.size = quint8(std::min<qsizetype>(bytes.size(), sizeof form.bytes));
            std::copy_n(bytes.constData(), form.size, form.bytes);
        }
        return {form.bytes, form.size};
    }

private:
    struct Form
    {
        char bytes[4];
        quint8 size = 0; // 0 until the converter was asked
    };
    std::vector<Form> m_forms = std::vector<Form>(0x10000);
};

// Appends the form of the character at text[i] to out, or only counts its bytes when out is
// null; advances i past it. A pair of surrogates (a character outside the plane) goes to the
// converter each time; a lone one becomes '?' as the converter makes it.
qsizetype takeCodePoint(QStringView text, qsizetype &i, QByteArray *out = nullptr)
{
    const QChar c = text[i];
    if (c.unicode() < 0x80) {
        ++i;
        if (out)
            out->append(char(c.unicode()));
        return 1;
    }
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        const QByteArray bytes = platform::toGb18030(text.mid(i, 2));
        i += 2;
        if (out)
            out->append(bytes);
        return bytes.size();
    }
    thread_local CharacterForms forms;
    const QByteArrayView bytes = forms.of(c.unicode());
    ++i;
    if (out)
        out->append(bytes);
    return bytes.size();
}
} // namespace

QByteArray encode(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();)
        takeCodePoint(text, i, &bytes);
    return bytes;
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
