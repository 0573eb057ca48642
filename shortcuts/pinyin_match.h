#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Finding a title by how its Han characters sound, as Chinese users type without an input
// method: 微信 is found by "weixin", "wx", "wei", "wxin" or "微x".
//
// The title is read as a row of pieces: a Han character (any of its readings, or itself), a run
// of ASCII letters, a run of ASCII digits, any other letter or digit (itself), and the blanks and
// punctuation between them, which may be left out. The typed text must be used up by
// consecutive pieces from any piece on, each giving a non-empty beginning of one of its
// readings or of its run: "jsb" finds 记事本, "Py3" finds "Python3", "wx" finds "我的 微信".
// Readings are matched whatever the case of the typed letters; the title's own letters keep
// their case, so "vi" does not find "Vim". A typed text without an ASCII letter or digit is
// left to the plain comparison: it finds nothing here.

// Sounds that people from many dialect areas do not tell apart, each pair switched on alone.
// An initial pair swaps the syllable's initial, a final pair its whole final: with z-zh 知 (zhi)
// is also "zi", with an-ang 张 (zhang) also "zhan"; an-ang leaves "jian" alone (ian-iang).
enum FuzzyPair : std::uint16_t
{
    FuzzyZZh = 1 << 0,
    FuzzyCCh = 1 << 1,
    FuzzySSh = 1 << 2,
    FuzzyNL = 1 << 3,
    FuzzyRL = 1 << 4,
    FuzzyFH = 1 << 5,
    FuzzyAnAng = 1 << 6,
    FuzzyEnEng = 1 << 7,
    FuzzyInIng = 1 << 8,
    FuzzyIanIang = 1 << 9,
    FuzzyUanUang = 1 << 10,
};
inline constexpr int kFuzzyPairCount = 11;
using FuzzyPairs = std::uint16_t;

// The pairs as they are stored and shown, in FuzzyPair order: "z-zh", "c-ch", … "uan-uang".
QString fuzzyPairName(int index);
// "z-zh,n-l": the pairs in FuzzyPair order, comma-separated; empty for none.
QString fuzzyPairsText(FuzzyPairs pairs);
// Reads such a text: blanks around the names are left out, either order of a pair is taken
// ("zh-z"), and names it does not know are passed over.
FuzzyPairs parseFuzzyPairs(QStringView text);

// Typing each syllable as two keys, one for the initial and one for the final. A chosen scheme
// is matched besides the full spelling: "vi" (小鹤) and "zhi" both find 知, and so does "v".
enum class DoublePinyin : std::uint8_t
{
    None,
    Xiaohe,    // 小鹤双拼
    Ziranma,   // 自然码
    Microsoft, // 微软双拼
};
// "xiaohe", "ziranma", "microsoft"; empty for None. An unknown text reads as None.
QString doublePinyinText(DoublePinyin scheme);
DoublePinyin parseDoublePinyin(QStringView text);

struct PinyinOptions
{
    bool on = true; // the program menu's "拼音查找(P)"
    FuzzyPairs fuzzy = 0;
    DoublePinyin doublePinyin = DoublePinyin::None;
    friend bool operator==(const PinyinOptions &, const PinyinOptions &) = default;
};

// A stretch of a title in UTF-16 units.
struct TextRange
{
    qsizetype from = 0;
    qsizetype length = 0;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Matches titles under one choice of fuzzy pairs and double pinyin; made once per search (its
// spellings take a few microseconds to lay out) and asked for every title.
class PinyinMatcher final
{
public:
    explicit PinyinMatcher(const PinyinOptions &options = {});

    // Whether typed finds title, as described above; with ranges, also the characters of the
    // title that the typed text used, in order, touching ones joined (a Han character found by
    // a beginning of its reading counts whole, a run of letters as far as it was typed).
    bool matches(QStringView title, QStringView typed, QList<TextRange> *ranges = nullptr) const;

    // Bytes it holds on the heap.
    std::size_t bytes() const
    {
        return m_text.capacity() + m_spellings.capacity() * sizeof(Spelling) +
               m_first.capacity() * sizeof(std::uint32_t);
    }
    // Syllable s's spellings are the numbers firstSpelling(s) up to firstSpelling(s + 1).
    std::uint32_t firstSpelling(int syllable) const { return m_first[std::size_t(syllable)]; }
    std::string_view spelling(std::uint32_t i) const
    {
        return {m_text.data() + m_spellings[i].at, m_spellings[i].length};
    }

private:
    struct Spelling
    {
        std::uint32_t at;
        std::uint8_t length;
    };
    std::string m_text;
    std::vector<Spelling> m_spellings;
    std::vector<std::uint32_t> m_first; // per syllable, its first spelling; one more at the end
};

bool pinyinMatches(QStringView title, QStringView typed);
// Whether pinyinMatches can find anything for typed: a caller skips reading titles otherwise.
bool mayMatchByPinyin(QStringView typed);

// What the search shows as found in a title: where the title holds typed as written (the first
// place; the whole title for an exact search), else with pinyin on the characters the pinyin
// match used; empty when the title was found by something else (its address).
QList<TextRange> matchedRanges(QStringView title, QStringView typed, bool fuzzy,
                               const PinyinMatcher *pinyin);

// Every reading of the character, without tones, "ü" written "v"; empty for one without any.
QStringList pinyinReadings(char32_t character);
