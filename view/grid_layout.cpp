/*
 * Pure geometry of the shortcut grid, all in integers. columnCount and layoutGrid place icon and
 * title sprites row by row, titleRoom bounds a title's width, scrollRowOffset and
 * focusScrollOffset give vertical moves for scrolling, scrollIndicators decides the two arrows,
 * and gridKeyTarget moves keyboard focus. Callers measure titles first and apply the results to
 * the sprites themselves.
 */
#include "view/grid_layout.h"

#include "view/pixel.h"

#include <algorithm>

namespace {

// 15 pixels of indicator plus 3 of edge.
constexpr int kIndicatorInset = 18; // indicators are 15 pixels square, 3 from the edges
constexpr int kIndicatorTop = 3;

} // namespace

int columnCount(int windowWidth, int viewMode, int sideBySide)
{
    if (sideBySide == 2)
        return 1;
    const ViewModeInfo &m = viewModeInfo(viewMode);
    // Mode 3 sets the title under the icon, so a column is only the title's width; other modes put
    // the icon beside it.
    const int pitch =
        checkedViewMode(viewMode) == 3 ? m.titleWidth + 10 : m.iconSize + m.titleWidth + 10;
    // Window 600 and pitch 100 give 547 / 100 = 5.47, so 5 columns; a narrow window still gets 1.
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
    // A mode-3 row holds the icon, the room for the title under it and 15 pixels; other rows the
    // icon and 10.
    const int rowStep = mode == 3 ? h + m.titleAllowance + 15 : h + 10;
    const int columnStep = mode == 3 ? m.titleWidth + 10 : h + m.titleWidth + 10;

    int y = kGridTop;
    qsizetype count = items.size();
    if (start == GridStart::AtAnchor) {
        y = anchor;
    } else if (start == GridStart::LeadingPart) {
        y = anchor + layout.metrics.rowHeight;
        // The leading part ends at shortcut limit, so limit - skipped items are placed, clamped to
        // what items holds.
        count = std::clamp<qsizetype>(qsizetype(limit) - skipped, 0, items.size());
    }
    // Skipped shortcuts keep their place in the whole grid: 4 columns, 6 skipped, rowStep 50 start
    // one row down and two columns in. With one shortcut per row columns is 1, so each skipped one
    // adds a row and x stays.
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
        // The absolute index k sets row breaks, so a partial list breaks where the whole grid
        // would.
        if ((k + 1) % columns == 0) {
            x = kGridLeft;
            y += rowStep;
        }
    }
    return layout;
}

bool titlesFitToRow(int viewMode, int sideBySide)
{
    return sideBySide == 2 && viewModeInfo(viewMode).hasTitle;
}

int titleRoom(const GridGeometry &geometry)
{
    const int mode = checkedViewMode(geometry.viewMode);
    const ViewModeInfo &m = viewModeInfo(mode);
    if (!m.hasTitle)
        return 0;
    // Mode 3 keeps clear of an indicator inset on both sides; other modes take the width right of
    // the icon less one inset.
    if (geometry.sideBySide == 2)
        return std::max(0, mode == 3 ? geometry.gridWidth - 2 * kIndicatorInset
                                     : geometry.gridWidth - (kGridLeft + m.iconSize + 5) -
                                           kIndicatorInset);
    // The next column starts titleWidth + 10 pixels on (after the icon in modes 1 and 5).
    return mode == 3 ? m.titleWidth + 10 - 4 : m.titleWidth + 10 - 5 - 4;
}

int scrollRowOffset(ScrollDirection direction, int firstIconTop, int lastIconTop, int gridHeight,
                    int rowHeight)
{
    if (direction == ScrollDirection::Down) {
        const int lastRowTop = gridHeight - rowHeight;
        if (lastIconTop == lastRowTop)
            return 0;
        // Gridheight 300, rowHeight 50, last top 270: target 250, a full row would give 220, so
        // only -20. A last top of 100 gives +150, moving the content down.
        int offset = -rowHeight;
        if (lastIconTop + offset < lastRowTop)
            offset = lastRowTop - lastIconTop;
        return offset;
    }
    if (firstIconTop == kGridTop)
        return 0;
    // Up mirrors it: one row down, capped so the first row lands exactly on kGridTop.
    int offset = rowHeight;
    if (firstIconTop + offset > kGridTop)
        offset = kGridTop - firstIconTop;
    return offset;
}

ScrollIndicators scrollIndicators(int shortcutCount, int firstIconTop, int lastIconTop,
                                  QSize gridSize, int rowHeight, bool upShown, bool downShown)
{
    // Each arrow starts as shown now with no move, which is what an empty grid returns.
    ScrollIndicators result{{upShown, {}}, {downShown, {}}};
    if (shortcutCount <= 0)
        return result;
    const int left = gridSize.width() - kIndicatorInset;
    const int height = gridSize.height();

    // The up arrow shows only while the first row is scrolled above kGridTop.
    if (firstIconTop < kGridTop)
        result.up = {true, QPoint(left, kIndicatorTop)};
    else
        result.up = {};

    // 10 shortcuts, rowHeight 40, height 300: 360 > 300 offers it, then a last top at or above 260
    // withdraws it. When not offered, the given shown flag stays unless withdrawn.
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
        // Left and Right step by index and cross row ends.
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
    // Rounds up to whole rows: 30 pixels with rowHeight 50 gives 50.
    auto steps = [rowHeight](int pixels) { return (pixels + rowHeight - 1) / rowHeight * rowHeight; };
    if (iconTop < kGridTop)
        return std::min(steps(kGridTop - iconTop), kGridTop - firstIconTop);
    const int lowest = gridHeight - rowHeight;
    if (iconTop <= lowest)
        return 0;
    // Moves up whole rows, then backs off one row at a time while the icon would end above
    // kGridTop.
    int dy = -steps(iconTop - lowest);
    while (dy < 0 && iconTop + dy < kGridTop)
        dy += rowHeight; // a grid lower than a row: the row goes to the top
    return dy;
}
