#include "shortcuts/pinyin_match.h"

#include "shortcuts/pinyin_table.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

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

std::uint16_t readingList(char32_t c)
{
    using namespace pinyin_table;
    if (c >= kBmpFirst && c <= kBmpLast)
        return kBmp[c - kBmpFirst];
    if (c < 0x3000)
        return 0;
    const std::uint32_t *end = kOtherCodes + kOtherCount;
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
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

using Pieces = QVarLengthArray<Piece, 32>;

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
        if (QChar::isHighSurrogate(c) && i + 1 < n && title[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, title[i + 1].unicode());
            length = 2;
        }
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

class Matcher
{
public:
    Matcher(QStringView title, QStringView typed, const Pieces &pieces)
        : m_title(title), m_typed(typed), m_pieces(pieces),
          m_known(qsizetype((pieces.size() + 1) * (typed.size() + 1)), 0)
    {
    }

    bool from(qsizetype piece, qsizetype at)
    {
        if (at == m_typed.size())
            return true;
        if (piece == m_pieces.size())
            return false;
        std::uint8_t &known = m_known[piece * (m_typed.size() + 1) + at];
        if (known == 0)
            known = step(piece, at) ? 2 : 1;
        return known == 2;
    }

private:
    // Whether the typed text from at on is used up by the pieces from piece on.
    bool step(qsizetype piece, qsizetype at)
    {
        const Piece &p = m_pieces[piece];
        const QStringView own = m_title.sliced(p.from, p.length);
        const QStringView rest = m_typed.sliced(at);
        switch (p.kind) {
        case Piece::Separator:
            return from(piece + 1, at) || (rest.startsWith(own) && from(piece + 1, at + p.length));
        case Piece::Single:
            return rest.startsWith(own) && from(piece + 1, at + p.length);
        case Piece::Run:
            for (qsizetype l = 1; l <= p.length && l <= rest.size() && rest[l - 1] == own[l - 1]; ++l) {
                if (from(piece + 1, at + l))
                    return true;
            }
            return false;
        case Piece::Han:
            break;
        }
        if (rest.startsWith(own) && from(piece + 1, at + p.length))
            return true;
        using namespace pinyin_table;
        const std::uint16_t *list = kLists + p.list;
        for (int r = 1; r <= list[0]; ++r) {
            const int s = list[r];
            const char *reading = kSyllableText + kSyllableStarts[s];
            const qsizetype length = kSyllableStarts[s + 1] - kSyllableStarts[s];
            for (qsizetype l = 1; l <= length && l <= rest.size() && lowerAscii(rest[l - 1].unicode()) == reading[l - 1];
                 ++l) {
                if (from(piece + 1, at + l))
                    return true;
            }
        }
        return false;
    }

    QStringView m_title;
    QStringView m_typed;
    const Pieces &m_pieces;
    QVarLengthArray<std::uint8_t, 512> m_known; // per piece and typed position: 0 unknown, 1 no, 2 yes
};

} // namespace

bool mayMatchByPinyin(QStringView typed)
{
    return std::any_of(typed.begin(), typed.end(),
                       [](QChar c) { return isAsciiLetter(c.unicode()) || isAsciiDigit(c.unicode()); });
}

bool pinyinMatches(QStringView title, QStringView typed)
{
    if (title.isEmpty() || !mayMatchByPinyin(typed))
        return false;
    const Pieces pieces = piecesOf(title);
    Matcher matcher(title, typed, pieces);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != Piece::Separator && matcher.from(i, 0))
            return true;
    }
    return false;
}

QStringList pinyinReadings(char32_t character)
{
    using namespace pinyin_table;
    QStringList readings;
    const std::uint16_t *list = kLists + readingList(character);
    for (int r = 1; r <= list[0]; ++r) {
        const int s = list[r];
        readings.append(QString::fromLatin1(kSyllableText + kSyllableStarts[s], kSyllableStarts[s + 1] - kSyllableStarts[s]));
    }
    return readings;
}
