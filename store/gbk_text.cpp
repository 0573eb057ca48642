#include "store/gbk_text.h"

#include "platform/gb18030.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace gbk {

namespace {
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A character's form in the code page: one to four bytes.
struct Form
{
    char bytes[4];
    quint8 size; // 0: not asked yet
};

Form formOf(QByteArrayView bytes)
{
    Form form{};
    form.size = quint8(std::min<qsizetype>(bytes.size(), sizeof form.bytes));
    std::copy_n(bytes.data(), form.size, form.bytes);
    return form;
}

// The forms of the characters of the Basic Multilingual Plane, each asked of the system
// converter the first time it is met: a shortcut file holds tens of thousands of texts, and a
// converter call per text (or, when measuring, per character) cost more than the rest of saving.
// The code page has no shift states, so a text's form is its characters' forms in a row.
class CharacterForms
{
public:
    const Form &of(char16_t c)
    {
        Form &form = m_forms[c];
        if (form.size == 0) // not asked yet
            form = formOf(platform::toGb18030(QStringView(&c, 1)));
        return form;
    }

private:
    // Zeroed by calloc, which hands out untouched pages: only the pages of characters met
    // take memory (the start meets a few hundred characters, not the plane's 320 KiB).
    std::unique_ptr<Form[], decltype(&std::free)> m_forms{static_cast<Form *>(std::calloc(0x10000, sizeof(Form))),
                                                          &std::free};
};

CharacterForms &characterForms()
{
    thread_local CharacterForms forms;
    return forms;
}

// The form of the character at text[i]; advances i past it. A pair of surrogates (a character
// outside the plane) goes to the converter each time; a lone one becomes '?' as the converter
// makes it.
Form takeCodePoint(CharacterForms &forms, QStringView text, qsizetype &i)
{
    const QChar c = text[i];
    if (c.unicode() < 0x80) {
        ++i;
        return {{char(c.unicode())}, 1};
    }
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        i += 2;
        return formOf(platform::toGb18030(text.mid(i - 2, 2)));
    }
    ++i;
    return forms.of(c.unicode());
}
} // namespace

QByteArray encode(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    appendEncoded(bytes, text);
    return bytes;
}

void appendEncoded(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // Four bytes at most for each UTF-16 unit (a character outside GBK takes four).
    out.resize(start + text.size() * 4);
    char *end = out.data() + start;
    CharacterForms &forms = characterForms();
    for (qsizetype i = 0; i < text.size();) {
        if (const char16_t c = text[i].unicode(); c < 0x80) {
            *end++ = char(c);
            ++i;
            continue;
        }
        const Form form = takeCodePoint(forms, text, i);
        for (int b = 0; b < form.size; ++b)
            *end++ = form.bytes[b];
    }
    out.truncate(end - out.constData());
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
    CharacterForms &forms = characterForms();
    for (qsizetype i = 0; i < text.size();)
        total += takeCodePoint(forms, text, i).size;
    return total;
}

QString cut(const QString &text, qsizetype maxBytes)
{
    qsizetype total = 0;
    qsizetype i = 0;
    CharacterForms &forms = characterForms();
    while (i < text.size()) {
        qsizetype next = i;
        const qsizetype bytes = takeCodePoint(forms, text, next).size;
        if (total + bytes > maxBytes)
            return text.left(i);
        total += bytes;
        i = next;
    }
    return text;
}

} // namespace gbk
