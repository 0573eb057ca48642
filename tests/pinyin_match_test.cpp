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

// Fuzzy pairs, each on alone, with double pinyin or without: the title, the text typed, the
// pairs as stored in the setting, the scheme, and whether it is found.
struct OptionCase
{
    const char *title;
    const char *typed;
    const char *pairs;
    DoublePinyin scheme;
    bool found;
};

class PinyinOptionsTest : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(PinyinOptionsTest, FindsTitlesByTheChosenSounds)
{
    const OptionCase &c = GetParam();
    const PinyinMatcher matcher({true, parseFuzzyPairs(QString::fromUtf8(c.pairs)), c.scheme});
    EXPECT_EQ(matcher.matches(QString::fromUtf8(c.title), QString::fromUtf8(c.typed)), c.found)
        << c.title << " <- " << c.typed << " with " << c.pairs << " scheme " << int(c.scheme);
}

constexpr auto kFull = DoublePinyin::None;
INSTANTIATE_TEST_SUITE_P(
    Cases, PinyinOptionsTest,
    ::testing::Values(
        // Initials: 知识 zhi shi, 牛奶 niu nai, 人 ren, 福 fu, 湖 hu, 词 ci, 张三 zhang san.
        OptionCase{"知识", "zishi", "z-zh", kFull, true},
        OptionCase{"知识", "zishi", "", kFull, false},
        OptionCase{"知识", "zishi", "s-sh", kFull, false},
        OptionCase{"知识", "zisi", "z-zh,s-sh", kFull, true},
        OptionCase{"牛奶", "liulai", "n-l", kFull, true},
        OptionCase{"牛奶", "liulai", "", kFull, false},
        OptionCase{"牛奶", "liulai", "r-l", kFull, false},
        OptionCase{"人民", "lenmin", "r-l", kFull, true},
        OptionCase{"人民", "lenmin", "n-l", kFull, false},
        OptionCase{"福", "hu", "f-h", kFull, true}, OptionCase{"湖", "fu", "f-h", kFull, true},
        OptionCase{"湖", "fu", "", kFull, false},
        OptionCase{"词典", "chidian", "c-ch", kFull, true},
        OptionCase{"词典", "chidian", "", kFull, false},
        // Either order of a pair, blanks around the names.
        OptionCase{"知识", "zisi", " zh-z , sh-s ", kFull, true},
        // Finals, the whole final only: an-ang leaves ian and uan alone.
        OptionCase{"张三", "zansang", "z-zh,an-ang", kFull, true},
        OptionCase{"张三", "zansang", "z-zh", kFull, false},
        OptionCase{"门", "meng", "en-eng", kFull, true}, OptionCase{"门", "meng", "", kFull, false},
        OptionCase{"金", "jing", "in-ing", kFull, true}, OptionCase{"金", "jing", "", kFull, false},
        OptionCase{"先", "xiang", "ian-iang", kFull, true},
        OptionCase{"先", "xiang", "an-ang", kFull, false},
        OptionCase{"关", "guang", "uan-uang", kFull, true},
        OptionCase{"关", "guang", "an-ang", kFull, false},
        // Double pinyin besides the full spelling; ";" is a key of 微软 (ing).
        OptionCase{"知识", "viui", "", DoublePinyin::Xiaohe, true},
        OptionCase{"知识", "vu", "", DoublePinyin::Xiaohe, true},
        OptionCase{"知识", "zhishi", "", DoublePinyin::Xiaohe, true},
        OptionCase{"知识", "viui", "", kFull, false},
        OptionCase{"微信", "wwxb", "", DoublePinyin::Xiaohe, true},
        OptionCase{"微信", "wwxb", "", DoublePinyin::Ziranma, false},
        OptionCase{"微信", "wzxn", "", DoublePinyin::Ziranma, true},
        OptionCase{"北京", "bzj;", "", DoublePinyin::Microsoft, true},
        OptionCase{"北京", "bzjy", "", DoublePinyin::Ziranma, true},
        OptionCase{"北京", "bzjy", "", DoublePinyin::Microsoft, false},
        // Zero initials: 爱 ai is "ai" or "ad" in 小鹤.
        OptionCase{"爱", "ad", "", DoublePinyin::Xiaohe, true},
        // The pairs act on double pinyin too: 门 men with en-eng is meng, "mg" in 小鹤.
        OptionCase{"门", "mg", "en-eng", DoublePinyin::Xiaohe, true},
        OptionCase{"门", "mg", "", DoublePinyin::Xiaohe, false},
        OptionCase{"门", "mg", "en-eng", kFull, false}));

TEST(FuzzyPairsSetting, IsWrittenInOneOrderAndReadBack)
{
    EXPECT_EQ(fuzzyPairsText(0), QString());
    EXPECT_EQ(fuzzyPairsText(FuzzyNL | FuzzyZZh | FuzzyUanUang),
              QStringLiteral("z-zh,n-l,uan-uang"));
    const FuzzyPairs all = FuzzyPairs((1u << kFuzzyPairCount) - 1);
    EXPECT_EQ(parseFuzzyPairs(fuzzyPairsText(all)), all);
    EXPECT_EQ(fuzzyPairsText(all),
              QStringLiteral("z-zh,c-ch,s-sh,n-l,r-l,f-h,an-ang,en-eng,in-ing,ian-iang,uan-uang"));
    // Unknown names, empty pieces and near misses are passed over.
    EXPECT_EQ(parseFuzzyPairs(u"z-zh,,x-y,n-l-r,an_ang,N-L, r-l"), FuzzyZZh | FuzzyRL);
    for (DoublePinyin scheme :
         {DoublePinyin::None, DoublePinyin::Xiaohe, DoublePinyin::Ziranma, DoublePinyin::Microsoft})
        EXPECT_EQ(parseDoublePinyin(doublePinyinText(scheme)), scheme);
    EXPECT_EQ(parseDoublePinyin(u"shuangpin"), DoublePinyin::None);
}

// The title with the ranges shown in brackets.
QString marked(const QString &title, const QList<TextRange> &ranges)
{
    QString out = title;
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r)
        out.insert(r->from + r->length, u']').insert(r->from, u'[');
    return out;
}

struct RangeCase
{
    const char *title;
    const char *typed;
    bool fuzzy;
    const char *pairs;
    DoublePinyin scheme;
    const char *shown;
};

class MatchedRangesTest : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(MatchedRangesTest, MarkWhatTheTypedTextUsed)
{
    const RangeCase &c = GetParam();
    const PinyinMatcher matcher({true, parseFuzzyPairs(QString::fromUtf8(c.pairs)), c.scheme});
    const QString title = QString::fromUtf8(c.title);
    EXPECT_EQ(marked(title, matchedRanges(title, QString::fromUtf8(c.typed), c.fuzzy, &matcher)),
              QString::fromUtf8(c.shown))
        << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchedRangesTest,
    ::testing::Values(
        // As written: the first place, whatever pinyin would find.
        RangeCase{"微信 Windows", "W", true, "", kFull, "微信 [W]indows"},
        RangeCase{"日记记事", "记", true, "", kFull, "日[记]记事"},
        // Exact: the whole title when it is the keyword, nothing when the address was.
        RangeCase{"微信", "微信", false, "", kFull, "[微信]"},
        RangeCase{"微信", "微", false, "", kFull, "微信"},
        // By pinyin: whole characters, letters as far as typed, touching pieces joined, left-out
        // blanks and signs not marked.
        RangeCase{"我的 微信", "wx", true, "", kFull, "我的 [微信]"},
        RangeCase{"记事本", "jsb", true, "", kFull, "[记事本]"},
        RangeCase{"Python3", "Py3", true, "", kFull, "[Py]thon[3]"},
        RangeCase{"网易-云音乐", "wyyyy", true, "", kFull, "[网易]-[云音乐]"},
        RangeCase{"网易-云音乐", "wy-yy", true, "", kFull, "[网易-云音]乐"},
        RangeCase{"打开微x", "微x", true, "", kFull, "打开[微x]"},
        RangeCase{"我的知识库", "zishi", true, "z-zh", kFull, "我的[知识]库"},
        RangeCase{"我的知识库", "viui", true, "", DoublePinyin::Xiaohe, "我的[知识]库"},
        // Found by nothing in the title.
        RangeCase{"记事本", "gedit", true, "", kFull, "记事本"}));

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
