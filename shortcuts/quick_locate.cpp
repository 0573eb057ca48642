/*
 * Keeps the records of one shortcut file whose shown titles the typed text finds, literally or by
 * pinyin, optionally reordered by use counts. A 1-based marker over the hits is stepped by
 * previous and next. Also works out the frame drawn around a found shortcut and where to scroll
 * the grid so its row shows.
 */
#include "shortcuts/quick_locate.h"

#include "shortcuts/pinyin_match.h"
#include "store/data_paths.h"
#include "store/launch_counts.h"
#include "store/record_file_service.h"
#include "view/grid_layout.h"
#include "view/grid_metrics.h"
#include "view/shown_place.h"

int QuickLocate::find(RecordFileService &files, const QString &shortcutFile, const QString &text,
                      const PinyinMatcher *pinyin, const QHash<QString, double> *useCounts)
{
    // Earlier hits are dropped first, so an empty text or a file that cannot be made current
    // leaves nothing marked.
    clear();
    if (text.isEmpty() || !files.makeCurrent(shortcutFile))
        return 0;
    // A text the matcher can never find is compared literally only, so no title is split into
    // pieces.
    if (pinyin && !mayMatchByPinyin(text))
        pinyin = nullptr;
    const int count = files.recordCount();
    for (int k = 1; k <= count; ++k) {
        const QString title = shownTitle(files, shortcutFile, k);
        if (title.contains(text, Qt::CaseSensitive) || (pinyin && pinyin->matches(title, text)))
            m_matches.append(k);
    }
    // Reordering needs counts and at least two hits. Each hit's count is looked up by its address
    // field, and an address without a count weighs 0.
    if (useCounts && !useCounts->isEmpty() && m_matches.size() > 1) {
        QList<double> weights;
        for (int k : std::as_const(m_matches)) {
            files.goTo(k);
            weights.append(useCounts->value(files.readField(ShortcutAddress)));
        }
        QList<int> ordered;
        for (int i : orderByWeight(weights))
            ordered.append(m_matches[i]);
        m_matches = ordered;
    }
    if (!m_matches.isEmpty())
        m_index = 1;
    return marked();
}

void QuickLocate::clear()
{
    m_matches.clear();
    m_index = 0;
}

QuickLocate::Step QuickLocate::previous()
{
    if (m_matches.isEmpty())
        return Step::Nothing;
    // There is no wrap-around: at either end the marker stays and the step says where it is.
    if (m_index == 1)
        return Step::AtFirst;
    --m_index;
    return Step::Moved;
}

QuickLocate::Step QuickLocate::next()
{
    if (m_matches.isEmpty())
        return Step::Nothing;
    if (m_index == m_matches.size())
        return Step::AtLast;
    ++m_index;
    return Step::Moved;
}

QString QuickLocate::status() const
{
    return QStringLiteral("找到的总数是:%1个 目前选中的是第%2个")
        .arg(m_matches.size())
        .arg(m_index);
}

QRect locateFrame(int viewMode, const QRect &icon, const QRect &title)
{
    // Each edge lies 2 pixels outside the rectangles, with right and bottom taken from left plus
    // width: an icon at x 10 and 32 wide gives a frame from 8 to 44.
    const int left = icon.left() - 2, top = icon.top() - 2;
    const int iconRight = icon.left() + icon.width() + 2,
              iconBottom = icon.top() + icon.height() + 2;
    const int titleRight = title.left() + title.width() + 2,
              titleBottom = title.top() + title.height() + 2;
    // Mode 3 reaches down to the title's bottom and across the wider of icon and title. Modes 2
    // and 4 frame the icon only. The rest reach from the icon's left to the title's right at the
    // icon's height.
    switch (checkedViewMode(viewMode)) {
    case 3:
        if (title.width() > icon.width())
            return QRect(QPoint(title.left() - 2, top), QPoint(titleRight, titleBottom));
        return QRect(QPoint(left, top), QPoint(iconRight, titleBottom));
    case 2:
    case 4:
        return QRect(QPoint(left, top), QPoint(iconRight, iconBottom));
    default:
        return QRect(QPoint(left, top), QPoint(titleRight, iconBottom));
    }
}

std::optional<int> locateScrollAnchor(int firstIconTop, int hitTop, int gridHeight, int rowHeight)
{
    // The row counts as in view when its top lies between kGridTop and the last top at which a
    // whole row fits. Otherwise the first row's position is moved back by the hit's distance from
    // kGridTop plus one row.
    if (hitTop >= kGridTop && hitTop <= gridHeight - rowHeight)
        return std::nullopt;
    return firstIconTop - (hitTop - kGridTop) - rowHeight;
}
