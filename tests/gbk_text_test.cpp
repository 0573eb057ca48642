/*
 * Checks gbk::length, gbk::cut, gbk::encode and gbk::decode against fixed byte counts and against
 * platform::toGb18030. Length counts encoded bytes. Cut keeps the longest prefix within a byte
 * budget. Encode and decode must round-trip text that GBK alone cannot hold.
 */
#include "store/gbk_text.h"

#include "platform/gb18030.h"

#include <gtest/gtest.h>

namespace {

struct LengthCase
{
    const char16_t *text;
    qsizetype bytes;
};

TEST(GbkText, CountsBytesOfTheGbkEncoding)
{
    const LengthCase cases[] = {
        {u"", 0}, {u"abc", 3}, {u"汉", 2}, {u"我的程序", 8}, {u"a汉b", 4},
        {u"😀", 4}, // outside GBK: kept in its four-byte GB18030 form
    };
    for (const auto &c : cases)
        EXPECT_EQ(gbk::length(QString::fromUtf16(c.text)), c.bytes) << QString::fromUtf16(c.text).toStdString();
}

TEST(GbkText, CutNeverSplitsACharacter)
{
    const QString text = QStringLiteral("ab汉字cd");
    EXPECT_EQ(gbk::cut(text, 0), QString());
    // "ab" takes 2 bytes and 汉 takes 2 more, so a budget of 3 stops before 汉; with 5, the one
    // spare byte is too few for 字.
    EXPECT_EQ(gbk::cut(text, 3), QStringLiteral("ab"));
    EXPECT_EQ(gbk::cut(text, 4), QStringLiteral("ab汉"));
    EXPECT_EQ(gbk::cut(text, 5), QStringLiteral("ab汉"));
    EXPECT_EQ(gbk::cut(text, 8), text);
    // x takes 1 byte and 😀 takes 4, so 5 bytes exceed the budget and the emoji is dropped whole.
    EXPECT_EQ(gbk::cut(QStringLiteral("x😀"), 4), QStringLiteral("x"));
}

TEST(GbkText, RoundTripsTextsGbkCannotHold)
{
    const QString text = QStringLiteral("路径 ñ é 😀 한국어 €");
    EXPECT_EQ(gbk::decode(gbk::encode(text)), text);
    EXPECT_EQ(gbk::encode(QStringLiteral("汉w")), QByteArray("\xBA\xBA" "w"));
}

// Characters are converted one at a time and remembered; a text must still come out as the
// system converter makes it whole, lone surrogates included.
TEST(GbkText, EncodesAsTheSystemConverterDoes)
{
    QString everyCharacter;
    // Every BMP character above ASCII except surrogates, which are tried alone in the texts below
    // instead.
    for (char32_t c = 0x80; c < 0x10000; ++c)
        if (!QChar::isSurrogate(c))
            everyCharacter.append(QChar(c));
    const QString texts[] = {everyCharacter, QStringLiteral("a😀b汉𠀀"), QString(QChar(0xD800)) + u'x',
                             u'y' + QString(QChar(0xDC00)), QStringLiteral("é") + QChar(0xD83D)};
    for (const QString &text : texts) {
        EXPECT_EQ(gbk::encode(text), platform::toGb18030(text));
        // The byte count must agree with the converter too, so length cannot drift from encode.
        EXPECT_EQ(gbk::length(text), platform::toGb18030(text).size());
    }
}

TEST(GbkText, BrokenBytesDecodeToReplacementsWithoutLosingTheRest)
{
    EXPECT_EQ(gbk::decode(QByteArray("a\xFF" "b")), QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(gbk::decode(QByteArray("\xBA\xBA\xBA")), QStringLiteral("汉\uFFFD")); // cut in a character
}

} // namespace
