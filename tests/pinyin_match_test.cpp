#include "shortcuts/pinyin_match.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *title;
    const char *typed;
    bool found;
};

class PinyinMatchTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(PinyinMatchTest, FindsTitlesBySoundAndInitials)
{
    const Case &c = GetParam();
    EXPECT_EQ(pinyinMatches(QString::fromUtf8(c.title), QString::fromUtf8(c.typed)), c.found)
        << c.title << " <- " << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinMatchTest,
    ::testing::Values(
        // Full pinyin, initials and any mix of them, from any character on.
        Case{"微信", "weixin", true}, Case{"微信", "wx", true}, Case{"微信", "wei", true},
        Case{"微信", "wxin", true}, Case{"微信", "weix", true}, Case{"微信", "xin", true},
        Case{"记事本", "jsb", true}, Case{"记事本", "shib", true}, Case{"记事本", "jb", false},
        Case{"微信", "wxx", false}, Case{"微信", "xw", false},
        // Readings are matched whatever the case of the typed letters.
        Case{"微信", "WX", true},
        // Every reading of a character with several: 行 xing and hang, 长 chang and zhang.
        Case{"银行", "yh", true}, Case{"银行", "yx", true}, Case{"长城", "zc", true},
        Case{"长城", "changcheng", true},
        // ü is typed as v.
        Case{"绿色", "lvse", true},
        // The character itself, mixed with pinyin.
        Case{"微信", "微x", true}, Case{"微信", "w信", true},
        // The title's own letters and digits keep their case and are cut like readings.
        Case{"Python3", "Py3", true}, Case{"Python3", "Python3", true}, Case{"Vim 编辑器", "vi", false},
        Case{"Vim 编辑器", "Vbjq", true}, Case{"Vim 编辑器", "Vimbj", true}, Case{"QQ音乐", "QQyy", true},
        Case{"QQ音乐", "qqyy", false}, Case{"Word 2016", "W2016", true}, Case{"Word 2016", "W26", false},
        // Blanks and punctuation between pieces may be left out or typed.
        Case{"我的 微信", "wdwx", true}, Case{"我的 微信", "wd wx", true}, Case{"网易-云音乐", "wyyyy", true},
        // A piece is matched from its beginning only.
        Case{"Firefox", "fox", false}, Case{"微信", "ei", false},
        // A title without readings is matched by its own text only; nothing typed, or nothing but
        // Han characters and signs, is left to the plain comparison.
        Case{"Ωmega", "Ωm", true}, Case{"微信", "", false}, Case{"", "wx", false}, Case{"微 信", "微信", false}));

TEST(PinyinReadings, ComeFromTheCharacterDataWithoutTones)
{
    EXPECT_EQ(pinyinReadings(U'微'), QStringList{QStringLiteral("wei")});
    const QStringList xing = pinyinReadings(U'行');
    EXPECT_TRUE(xing.contains(QStringLiteral("xing")) && xing.contains(QStringLiteral("hang"))) << xing.join(u',').toStdString();
    EXPECT_TRUE(pinyinReadings(U'女').contains(QStringLiteral("nv")));
    // A character beyond the first plane (U+20000).
    EXPECT_FALSE(pinyinReadings(U'\U00020000').isEmpty());
    EXPECT_TRUE(pinyinReadings(U'a').isEmpty());
    EXPECT_TRUE(pinyinReadings(U'あ').isEmpty());
}

} // namespace
