#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class PinyinMatcher;
class RecordFileService;

// Search-as-you-type over the titles of one section: the hits, which one is marked, and the
// status line that describes them. The dialog shows this; the grid draws the frame.
class QuickLocate final
{
public:
    enum class Step
    {
        Moved,   // another hit is marked now
        AtFirst, // "上一个" on the first hit
        AtLast,  // "下一个" on the last hit
        Nothing, // no hits
    };

    // Finds the records (1-based) of shortcutFile whose titles contain text, or with pinyin
    // are found by it as the matcher says, in record order, or with useCounts the most used
    // first (counts by address; equal counts keep record order); letters are compared
    // case-sensitively, addresses are not searched. The first hit is marked. An empty text finds
    // nothing. Returns the marked record, 0 for none.
    int find(RecordFileService &files, const QString &shortcutFile, const QString &text,
             const PinyinMatcher *pinyin = nullptr,
             const QHash<QString, double> *useCounts = nullptr);
    // Forgets the hits, as when the grid holds no shortcuts.
    void clear();

    Step previous();
    Step next();

    const QList<int> &matches() const { return m_matches; }
    // 1-based position of the marked hit in matches(), 0 for none.
    int index() const { return m_index; }
    int marked() const { return m_index > 0 ? m_matches[m_index - 1] : 0; }
    // "找到的总数是:2个 目前选中的是第1个"
    QString status() const;

private:
    QList<int> m_matches;
    int m_index = 0;
};

// The frame drawn around a located shortcut, as the corners (left, top) and (right, bottom),
// for the view mode; title is empty in the modes without titles.
QRect locateFrame(int viewMode, const QRect &icon, const QRect &title);

// Where the grid's first row must go (the anchor of a leading-part layout of every shortcut)
// so that the row of an icon whose top is hitTop stands at the top; unset when that row is
// already wholly in view.
std::optional<int> locateScrollAnchor(int firstIconTop, int hitTop, int gridHeight, int rowHeight);
