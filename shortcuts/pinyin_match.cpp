/*
 * Splits a title into pieces (Han characters with reading lists, ASCII runs, other single
 * characters and separators). A memoised search then decides whether the typed text is used up by
 * consecutive pieces, starting at some non-separator piece. PinyinMatcher lays out, once per set
 * of options, every spelling each syllable may be typed as: its own text, fuzzy-pair variants and
 * double pinyin codes, with no repeats within a syllable, and indexes them through m_first.
 * Matcher asks that layout for each reading of a Han piece and keeps each (piece, typed position)
 * answer, so repeated subproblems cost nothing. trace replays the same choices to collect title
 * ranges.
 */
#include "shortcuts/pinyin_match.h"

#include "shortcuts/pinyin_table.h"

#include <QVarLengthArray>

#include <algorithm>
#include <string_view>

namespace {

// One piece of a title: its kind, for Han the index of its reading list in pinyin_table::kLists,
// and where it sits in the title. A character outside the BMP is two UTF-16 units long.
struct Piece
{
    enum Kind : std::uint8_t
    {
        Han,       // a character with readings
        Run,       // ASCII letters or ASCII digits
        Single,    // any other letter or digit: only itself
        Separator, // blanks and punctuation: left out, or typed as they are
    };
    Kind kind;
    std::uint16_t list; // Han: its reading list
    qsizetype from;     // in UTF-16 units of the title
    qsizetype length;
};

// Returns the index of c's reading list in kLists, or 0 for none. U+3400..U+9FFF is a direct table
// lookup, code points below 0x3000 give 0 at once, and the rest are binary-searched in the sorted
// kOtherCodes.
std::uint16_t readingList(char32_t c)
{
    using namespace pinyin_table;
    if (c >= kBmpFirst && c <= kBmpLast)
        return kBmp[c - kBmpFirst];
    if (c < 0x3000)
        return 0;
    const std::uint32_t *end = kOtherCodes + kOtherCount;
    // lower_bound finds the first code not below c; only an equal one has a list.
    const std::uint32_t *at = std::lower_bound(kOtherCodes, end, std::uint32_t(c));
    return at != end && *at == c ? kOtherLists[at - kOtherCodes] : 0;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

char16_t lowerAscii(char16_t c)
{
    // Adding 32 maps 'A'..'Z' onto 'a'..'z'; every other unit is returned as it is.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

using Pieces = QVarLengthArray<Piece, 32>;

// Cuts the title left to right. A piece is either a maximal run of ASCII letters or of ASCII
// digits, never mixed ("Py3" gives "Py" and "3"), or one code point with a surrogate pair taken
// together. A code point is classed by whether it has readings, is a letter or number, or neither.
Pieces piecesOf(QStringView title)
{
    Pieces pieces;
    const qsizetype n = title.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = title[i].unicode();
        if (isAsciiLetter(c) || isAsciiDigit(c)) {
            const bool letters = isAsciiLetter(c);
            qsizetype end = i + 1;
            while (end < n && (letters ? isAsciiLetter(title[end].unicode()) : isAsciiDigit(title[end].unicode())))
                ++end;
            pieces.append({Piece::Run, 0, i, end - i});
            i = end;
            continue;
        }
        char32_t code = c;
        qsizetype length = 1;
        // An unpaired surrogate, or a high one at the very end, stays a one-unit piece classed by
        // its own unit.
        if (QChar::isHighSurrogate(c) && i + 1 < n && title[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, title[i + 1].unicode());
            length = 2;
        }
        // Having readings wins over being a letter, so such a character may be typed either as
        // itself or by a reading.
        if (const std::uint16_t list = readingList(code))
            pieces.append({Piece::Han, list, i, length});
        else if (QChar::isLetterOrNumber(code))
            pieces.append({Piece::Single, 0, i, length});
        else
            pieces.append({Piece::Separator, 0, i, length});
        i += length;
    }
    return pieces;
}

// One title against one typed text: whether the typed text from a position on is used up by
// the pieces from one on, each answer kept.
class Matcher
{
public:
    // m_known holds one byte per (piece, typed position), sized pieces + 1 by typed + 1: 4 pieces
    // and 3 typed units give 20 slots, all 0 (unknown) at first. Title, typed text and pieces are
    // only viewed or referenced, so they must outlive the matcher.
    Matcher(const PinyinMatcher &spellings, QStringView title, QStringView typed,
            const Pieces &pieces)
        : m_spellings(spellings), m_title(title), m_typed(typed), m_pieces(pieces),
          m_known(qsizetype((pieces.size() + 1) * (typed.size() + 1)), 0)
    {
    }

    // An empty rest succeeds even with pieces left over, and running out of pieces with text left
    // fails. Anything else is computed once by step and stored as 1 or 2.
    bool from(qsizetype piece, qsizetype at)
    {
        if (at == m_typed.size())
            return true;
        if (piece == m_pieces.size())
            return false;
        // Row-major index: with 3 typed units (stride 4), piece 2 at position 1 is slot 9.
        std::uint8_t &known = m_known[piece * (m_typed.size() + 1) + at];
        if (known == 0)
            known = step(piece, at, nullptr) ? 2 : 1;
        return known == 2;
    }

    // The way from piece on that from() found: where each piece took the typed text, as ranges
    // of the title.
    void trace(qsizetype piece, QList<TextRange> &ranges)
    {
        // Starts at typed position 0 and asks step for each piece's choice, so it follows the
        // first successful branch, the same one from() found. take re-checks through the memo, so
        // this costs little.
        for (qsizetype at = 0; at < m_typed.size();) {
            Choice choice;
            if (!step(piece, at, &choice))
                return;
            // A piece that took nothing, such as a separator left out, adds no range. A range that
            // touches the last one is merged: "weixin" over 微信 gives one range {0, 2}.
            if (choice.length > 0) {
                if (!ranges.isEmpty() && ranges.last().from + ranges.last().length == choice.from)
                    ranges.last().length += choice.length;
                else
                    ranges.append({choice.from, choice.length});
            }
            piece += 1;
            // The next piece always follows; the typed position moves to where the chosen piece
            // stopped.
            at = choice.next;
        }
    }

private:
    struct Choice
    {
        qsizetype next = 0; // typed position after the piece
        qsizetype from = 0; // the title's characters it used
        qsizetype length = 0;
    };

    // Whether the typed text from at on is used up by the pieces from piece on; the first way
    // found goes into choice.
    bool step(qsizetype piece, qsizetype at, Choice *choice)
    {
        const Piece &p = m_pieces[piece];
        const QStringView own = m_title.sliced(p.from, p.length);
        const QStringView rest = m_typed.sliced(at);
        // take accepts this piece consuming `typed` units of input and marking `used` units of the
        // title, but only if the later pieces can consume the rest. This recursion through from()
        // is what lets the search backtrack.
        const auto take = [&](qsizetype typed, qsizetype used) {
            if (!from(piece + 1, at + typed))
                return false;
            if (choice)
                *choice = {at + typed, p.from, used};
            return true;
        };
        switch (p.kind) {
        case Piece::Separator:
            // A separator is first tried as left out, then as typed literally, so the blank in "我的
            // 微信" may or may not appear in the typed text.
            return take(0, 0) || (rest.startsWith(own) && take(p.length, p.length));
        case Piece::Single:
            // Any other letter or digit must be typed exactly as it is, case included.
            return rest.startsWith(own) && take(p.length, p.length);
        case Piece::Run:
            // A run may be typed by any non-empty prefix, shortest first and case-sensitively. For
            // "Python" it tries "P", "Py", … and the loop stops at the first unit that differs.
            for (qsizetype l = 1; l <= p.length && l <= rest.size() && rest[l - 1] == own[l - 1]; ++l) {
                if (take(l, l))
                    return true;
            }
            return false;
        case Piece::Han:
            break;
        }
        // A Han character typed as itself, as in "微x", is tried before any of its readings.
        if (rest.startsWith(own) && take(p.length, p.length))
            return true;
        // list[0] is the number of readings and list[1..] are their syllable numbers. Each
        // syllable's spellings, fuzzy and double-pinyin ones included, come from the matcher's
        // layout.
        const std::uint16_t *list = pinyin_table::kLists + p.list;
        for (int r = 1; r <= list[0]; ++r) {
            const int s = list[r];
            for (std::uint32_t i = m_spellings.firstSpelling(s);
                 i < m_spellings.firstSpelling(s + 1); ++i) {
                const std::string_view reading = m_spellings.spelling(i);
                const qsizetype length = qsizetype(reading.size());
                // Each non-empty prefix of a spelling is tried with the typed letters lowered. The
                // whole character counts as used however short the prefix, so "w" over 微 marks all
                // of 微.
                for (qsizetype l = 1; l <= length && l <= rest.size() &&
                                      lowerAscii(rest[l - 1].unicode()) == reading[l - 1];
                     ++l) {
                    if (take(l, p.length))
                        return true;
                }
            }
        }
        return false;
    }

    const PinyinMatcher &m_spellings;
    QStringView m_title;
    QStringView m_typed;
    const Pieces &m_pieces;
    QVarLengthArray<std::uint8_t, 512> m_known; // per piece and typed position: 0 unknown, 1 no, 2 yes
};

// Syllable s's text is sliced out between its start and the next start; s must be below
// kSyllableCount.
std::string_view syllableText(int s)
{
    using namespace pinyin_table;
    return {kSyllableText + kSyllableStarts[s],
            std::size_t(kSyllableStarts[s + 1] - kSyllableStarts[s])};
}

// The syllable of the table spelled so, or -1. The table's syllables are sorted.
int syllableNumber(std::string_view text)
{
    // Lower-bound binary search over the sorted syllable texts; the found one is returned only if
    // it is exactly equal, otherwise -1.
    int low = 0, high = pinyin_table::kSyllableCount;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (syllableText(middle) < text)
            low = middle + 1;
        else
            high = middle;
    }
    return low < pinyin_table::kSyllableCount && syllableText(low) == text ? low : -1;
}

// A fuzzy pair's two spellings. initial keeps initial pairs and final pairs apart in swapped().
struct Swap
{
    bool initial; // of the initial, else of the whole final
    const char *one;
    const char *other;
};
// In FuzzyPair order.
constexpr Swap kSwaps[kFuzzyPairCount] = {
    {true, "z", "zh"},    {true, "c", "ch"},      {true, "s", "sh"},      {true, "n", "l"},
    {true, "r", "l"},     {true, "f", "h"},       {false, "an", "ang"},   {false, "en", "eng"},
    {false, "in", "ing"}, {false, "ian", "iang"}, {false, "uan", "uang"},
};

// zh, ch and sh are checked first, so "zhi" gives "zh" and not "z". Otherwise the initial is the
// first letter if it is one of the listed consonants. A syllable starting with any other letter
// has an empty initial, and its whole text is the final.
std::string_view initialOf(std::string_view syllable)
{
    for (const char *initial : {"zh", "ch", "sh"}) {
        if (syllable.starts_with(initial))
            return initial;
    }
    return !syllable.empty() && std::string_view("bpmfdtnlgkhjqxrzcsyw").find(syllable.front()) !=
                                    std::string_view::npos
               ? syllable.substr(0, 1)
               : std::string_view();
}

// part itself, and what the pairs of its kind that are on swap it for.
QVarLengthArray<std::string_view, 3> swapped(std::string_view part, FuzzyPairs pairs, bool initial)
{
    QVarLengthArray<std::string_view, 3> parts{part};
    // Only whole equality counts, so an-ang leaves the final "ian" of "jian" alone and an empty
    // initial matches no pair. For "zhan" with z-zh and an-ang on, initials are {"zh", "z"} and
    // finals {"an", "ang"}.
    for (int i = 0; i < kFuzzyPairCount; ++i) {
        if (!(pairs & (1u << i)) || kSwaps[i].initial != initial)
            continue;
        if (part == kSwaps[i].one)
            parts.append(kSwaps[i].other);
        else if (part == kSwaps[i].other)
            parts.append(kSwaps[i].one);
    }
    return parts;
}

} // namespace

// index must be below kFuzzyPairCount; index 0 gives "z-zh".
QString fuzzyPairName(int index)
{
    return QString::fromLatin1(kSwaps[index].one) + u'-' + QString::fromLatin1(kSwaps[index].other);
}

// Bit i stands for kSwaps[i]; bits from kFuzzyPairCount up are never read.
QString fuzzyPairsText(FuzzyPairs pairs)
{
    QStringList names;
    for (int i = 0; i < kFuzzyPairCount; ++i) {
        if (pairs & (1u << i))
            names.append(fuzzyPairName(i));
    }
    return names.join(u',');
}

// Each trimmed name is compared with both orders of every pair. A name matching none adds nothing,
// so an empty text gives 0.
FuzzyPairs parseFuzzyPairs(QStringView text)
{
    FuzzyPairs pairs = 0;
    for (QStringView name : text.split(u',')) {
        name = name.trimmed();
        for (int i = 0; i < kFuzzyPairCount; ++i) {
            const QString one = QString::fromLatin1(kSwaps[i].one),
                          other = QString::fromLatin1(kSwaps[i].other);
            if (name == QString(one + u'-' + other) || name == QString(other + u'-' + one))
                pairs |= FuzzyPairs(1u << i);
        }
    }
    return pairs;
}

namespace {
// Indexed by the DoublePinyin value.
constexpr const char16_t *kSchemeNames[] = {u"", u"xiaohe", u"ziranma", u"microsoft"};
} // namespace

QString doublePinyinText(DoublePinyin scheme)
{
    return QString::fromUtf16(kSchemeNames[int(scheme)]);
}

DoublePinyin parseDoublePinyin(QStringView text)
{
    // The search starts at 1, so only a scheme's own name yields a scheme; anything else gives
    // None.
    for (int k = 1; k < 4; ++k) {
        if (text.trimmed() == QStringView(kSchemeNames[k]))
            return DoublePinyin(k);
    }
    return DoublePinyin::None;
}

// For each syllable in table order, lays out its spellings contiguously in m_spellings with their
// letters appended to m_text, and records in m_first where each syllable's run begins.
PinyinMatcher::PinyinMatcher(const PinyinOptions &options)
{
    using namespace pinyin_table;
    // The table's scheme index is DoublePinyin minus one, so None gives -1 and no codes are added.
    const int scheme = int(options.doublePinyin) - 1;
    const bool codes = scheme >= 0 && scheme < kSchemeCount;
    m_first.reserve(std::size_t(kSyllableCount) + 1);
    // Reserves four spellings per syllable when fuzzy pairs or codes add to them; the vectors
    // still grow past that if needed.
    m_spellings.reserve(std::size_t(kSyllableCount) * (options.fuzzy || codes ? 4 : 1));
    // The duplicate search starts at this syllable's first spelling. Two syllables may therefore
    // share a spelling, but one never lists it twice.
    const auto add = [this](std::string_view spelling, std::uint32_t first) {
        for (std::uint32_t i = first; i < m_spellings.size(); ++i) {
            if (this->spelling(i) == spelling)
                return;
        }
        m_spellings.push_back({std::uint32_t(m_text.size()), std::uint8_t(spelling.size())});
        m_text.append(spelling);
    };
    std::string variant;
    for (int s = 0; s < kSyllableCount; ++s) {
        const auto first = std::uint32_t(m_spellings.size());
        m_first.push_back(first);
        const std::string_view syllable = syllableText(s);
        const std::string_view initial = initialOf(syllable);
        const auto initials = swapped(initial, options.fuzzy, true);
        const auto finals = swapped(syllable.substr(initial.size()), options.fuzzy, false);
        for (std::string_view i : initials) {
            for (std::string_view f : finals) {
                // Every initial variant is combined with every final variant. The first
                // combination is the syllable itself, because swapped lists the part first.
                variant.assign(i).append(f);
                add(variant, first);
            }
        }
        if (!codes)
            continue;
        // The keys of each spelling that is a syllable the scheme knows.
        const std::uint32_t spelled = std::uint32_t(m_spellings.size());
        for (std::uint32_t v = first; v < spelled; ++v) {
            const int number = syllableNumber(std::string(spelling(v)));
            if (number < 0)
                continue;
            const std::uint16_t *starts =
                kCodeStarts + std::size_t(scheme) * std::size_t(kSyllableCount + 1);
            // Code c is the two characters of kCodeText at 2 * c.
            for (int c = starts[number]; c < starts[number + 1]; ++c)
                add(std::string_view(kCodeText + 2 * c, 2), first);
        }
    }
    // The closing entry lets firstSpelling(s + 1) bound the last syllable as well.
    m_first.push_back(std::uint32_t(m_spellings.size()));
}

bool mayMatchByPinyin(QStringView typed)
{
    // This is the same test matches() starts with, so a caller can skip reading titles early.
    return std::any_of(typed.begin(), typed.end(),
                       [](QChar c) { return isAsciiLetter(c.unicode()) || isAsciiDigit(c.unicode()); });
}

// The pieces are tried as starting points from the left, skipping separators so a match never
// starts on a left-out blank. One Matcher serves every start, so answers worked out for one start
// are reused by the next, and the first start that works is the one traced.
bool PinyinMatcher::matches(QStringView title, QStringView typed, QList<TextRange> *ranges) const
{
    if (title.isEmpty() || !mayMatchByPinyin(typed))
        return false;
    const Pieces pieces = piecesOf(title);
    Matcher matcher(*this, title, typed, pieces);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != Piece::Separator && matcher.from(i, 0)) {
            if (ranges)
                matcher.trace(i, *ranges);
            return true;
        }
    }
    return false;
}

bool pinyinMatches(QStringView title, QStringView typed)
{
    // Built with default options on the first call and kept for later ones.
    static const PinyinMatcher plain;
    return plain.matches(title, typed);
}

// Without fuzzy, only a non-empty title equal to typed is marked, whole. With fuzzy, the first
// literal occurrence wins ("信" in "微信" gives {1, 1}). Pinyin ranges are sought only when there is
// no literal occurrence and a matcher is given.
QList<TextRange> matchedRanges(QStringView title, QStringView typed, bool fuzzy,
                               const PinyinMatcher *pinyin)
{
    QList<TextRange> ranges;
    if (!fuzzy) {
        if (!title.isEmpty() && title == typed)
            ranges.append({0, title.size()});
        return ranges;
    }
    if (const qsizetype at = typed.isEmpty() ? -1 : title.indexOf(typed); at >= 0)
        ranges.append({at, typed.size()});
    else if (pinyin)
        pinyin->matches(title, typed, &ranges);
    return ranges;
}

QStringList pinyinReadings(char32_t character)
{
    using namespace pinyin_table;
    QStringList readings;
    // A character without readings gets index 0, the empty list, and so yields no readings.
    const std::uint16_t *list = kLists + readingList(character);
    for (int r = 1; r <= list[0]; ++r) {
        const int s = list[r];
        readings.append(QString::fromLatin1(kSyllableText + kSyllableStarts[s], kSyllableStarts[s + 1] - kSyllableStarts[s]));
    }
    return readings;
}
