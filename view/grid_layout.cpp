#include "view/grid_layout.h"

#include "store/gbk_text.h"
#include "view/pixel.h"

#include <algorithm>

namespace {

constexpr int kMaxLoadedTitleBytes = 12;
constexpr int kShortenedTitleBytes = 10;
constexpr int kIndicatorInset = 18; // indicators are 15 pixels square, 3 from the edges
constexpr int kIndicatorTop = 3;

QString cutMark()
{
    return QStringLiteral("..");
}

// UTF-16 units of the character starting at text[i].
qsizetype characterUnits(const QString &text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

int columnCount(int windowWidth, int viewMode, int sideBySide)
{
    if (sideBySide == 2)
        return 1;
    const ViewModeInfo &m = viewModeInfo(viewMode);
    const int pitch =
        checkedViewMode(viewMode) == 3 ? m.titleWidth + 10 : m.iconSize + m.titleWidth + 10;
    return std::max(1, truncatePixel((windowWidth - 48 - 5) / double(pitch)));
}

GridLayout layoutGrid(const GridGeometry &geometry, const QList<GridItem> &items, GridStart start,
                      int anchor, int limit, int skipped)
{
    const int mode = checkedViewMode(geometry.viewMode);
    const ViewModeInfo &m = viewModeInfo(mode);
    const bool oneRow = geometry.sideBySide == 2;
    const int h = m.iconSize;

    GridLayout layout;
    layout.metrics = gridMetrics(mode);
    const int columns = columnCount(geometry.windowWidth, mode, geometry.sideBySide);
    const int rowStep = mode == 3 ? h + m.titleAllowance + 15 : h + 10;
    const int columnStep = mode == 3 ? m.titleWidth + 10 : h + m.titleWidth + 10;

    int y = kGridTop;
    qsizetype count = items.size();
    if (start == GridStart::AtAnchor) {
        y = anchor;
    } else if (start == GridStart::LeadingPart) {
        y = anchor + layout.metrics.rowHeight;
        count = std::clamp<qsizetype>(qsizetype(limit) - skipped, 0, items.size());
    }
    y += skipped / columns * rowStep;
    int x = kGridLeft + (oneRow ? 0 : skipped % columns * columnStep);

    layout.places.reserve(count);
    for (qsizetype k = skipped; k < skipped + count; ++k) {
        const GridItem &item = items[k - skipped];
        GridPlacement place;
        if (mode == 3) {
            const int t = item.titleWidth;
            // One per row, the cell is centred on the grid instead of on its column; the tops
            // stay those of the cell.
            const int titleLeft = oneRow ? truncatePixel((geometry.gridWidth - t) / 2.0)
                                         : truncatePixel(x + (m.titleWidth - t) / 2.0);
            place.title = QPoint(titleLeft, y + h + 5);
            place.icon = QPoint(truncatePixel(titleLeft + (t - h) / 2.0), y);
        } else {
            place.icon = QPoint(x, y);
            if (m.hasTitle)
                place.title = QPoint(x + h + 5, truncatePixel(y + (item.iconHeight - 12) / 2.0));
        }
        layout.places.append(place);

        if (!oneRow)
            x += columnStep;
        if ((k + 1) % columns == 0) {
            x = kGridLeft;
            y += rowStep;
        }
    }
    return layout;
}

bool titlesFitToRow(int viewMode, int sideBySide)
{
    const int mode = checkedViewMode(viewMode);
    return sideBySide == 2 && (mode == 1 || mode == 5);
}

QString fitTitleToRow(const QString &fullTitle, int windowWidth, int viewMode, int glyphWidthW)
{
    if (glyphWidthW <= 0)
        return fullTitle;
    const int iconRoom = checkedViewMode(viewMode) == 5 ? 32 : 16;
    const int limit = truncatePixel((windowWidth - 50 - iconRoom - 17) / double(glyphWidthW));

    // j is the 1-based byte position of the next character; the walk stops once j reaches
    // limit - 1, so the text keeps limit - 2 bytes, or limit - 1 when a double-byte character
    // straddles that mark.
    qsizetype j = 1;
    qsizetype i = 0;
    while (j < limit && i < fullTitle.size()) {
        const qsizetype units = characterUnits(fullTitle, i);
        j += gbk::length(QStringView(fullTitle).mid(i, units));
        i += units;
        if (j + 1 == limit || j + 2 > limit)
            break;
    }
    if (i == fullTitle.size())
        return fullTitle;
    return fullTitle.left(i) + cutMark();
}

QString shortenTitleOnLoad(const QString &title)
{
    if (gbk::length(title) <= kMaxLoadedTitleBytes)
        return title;
    return gbk::cut(title, kShortenedTitleBytes) + cutMark();
}

int scrollRowOffset(ScrollDirection direction, int firstIconTop, int lastIconTop, int gridHeight,
                    int rowHeight)
{
    if (direction == ScrollDirection::Down) {
        const int lastRowTop = gridHeight - rowHeight;
        if (lastIconTop == lastRowTop)
            return 0;
        int offset = -rowHeight;
        if (lastIconTop + offset < lastRowTop)
            offset = lastRowTop - lastIconTop;
        return offset;
    }
    if (firstIconTop == kGridTop)
        return 0;
    int offset = rowHeight;
    if (firstIconTop + offset > kGridTop)
        offset = kGridTop - firstIconTop;
    return offset;
}

ScrollIndicators scrollIndicators(int shortcutCount, int firstIconTop, int lastIconTop,
                                  QSize gridSize, int rowHeight, bool upShown, bool downShown)
{
    ScrollIndicators result{{upShown, {}}, {downShown, {}}};
    if (shortcutCount <= 0)
        return result;
    const int left = gridSize.width() - kIndicatorInset;
    const int height = gridSize.height();

    if (firstIconTop < kGridTop)
        result.up = {true, QPoint(left, kIndicatorTop)};
    else
        result.up = {};

    if (shortcutCount * rowHeight - rowHeight > height)
        result.down = {true, QPoint(left, height - kIndicatorInset)};
    if (lastIconTop <= height - rowHeight)
        result.down = {};
    return result;
}

int gridKeyTarget(GridKey key, int current, int count, int columns, int pageRows)
{
    if (count <= 0)
        return 0;
    columns = std::max(1, columns);
    pageRows = std::max(1, pageRows);
    if (current < 1 || current > count)
        return key == GridKey::End ? count : 1;
    const int column = (current - 1) % columns;
    const int lastRow = (count - 1) / columns;
    // Row r (0-based) at the column, or the last shortcut when that row is too short.
    auto atRow = [&](int row) { return std::min(count, std::clamp(row, 0, lastRow) * columns + column + 1); };
    const int row = (current - 1) / columns;
    switch (key) {
    case GridKey::Left:
        return std::max(1, current - 1);
    case GridKey::Right:
        return std::min(count, current + 1);
    case GridKey::Up:
        return atRow(row - 1);
    case GridKey::Down:
        return atRow(row + 1);
    case GridKey::Home:
        return 1;
    case GridKey::End:
        return count;
    case GridKey::PageUp:
        return atRow(row - pageRows);
    case GridKey::PageDown:
        return atRow(row + pageRows);
    }
    return current;
}

int focusScrollOffset(int firstIconTop, int iconTop, int gridHeight, int rowHeight)
{
    if (rowHeight <= 0)
        return 0;
    auto steps = [rowHeight](int pixels) { return (pixels + rowHeight - 1) / rowHeight * rowHeight; };
    if (iconTop < kGridTop)
        return std::min(steps(kGridTop - iconTop), kGridTop - firstIconTop);
    const int lowest = gridHeight - rowHeight;
    if (iconTop <= lowest)
        return 0;
    int dy = -steps(iconTop - lowest);
    while (dy < 0 && iconTop + dy < kGridTop)
        dy += rowHeight; // a grid lower than a row: the row goes to the top
    return dy;
}
