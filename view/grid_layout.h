#pragma once

#include "view/grid_metrics.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// Pure geometry of the shortcut grid: where each icon and title sprite goes, how far a scroll
// step moves them and where the scroll indicators stand. Nothing here touches a sprite; the
// grid canvas applies the results. Shortcut k is entry k - 1 of every list.

// Left of the first column and top of the first row of an unscrolled grid.
inline constexpr int kGridLeft = 5;
inline constexpr int kGridTop = 5;

struct GridGeometry
{
    int windowWidth = 0; // the main window's width: columns and title limits follow it
    int gridWidth = 0;   // the grid canvas's width: one-per-row mode 3 centres on it
    int viewMode = 1;
    int sideBySide = 1; // 1: several shortcuts share a row; 2: one shortcut per row
};

struct GridItem
{
    int iconHeight = 0; // height of the icon sprite; titles right of an icon centre on it
    int titleWidth = 0; // width of the title sprite holding its final text; used in mode 3
};

struct GridPlacement
{
    QPoint icon;
    std::optional<QPoint> title; // set in the modes with titles (1, 3, 5)
};

struct GridLayout
{
    QList<GridPlacement> places;
    GridMetrics metrics;
};

enum class GridStart
{
    FromTop,     // every shortcut, first row at kGridTop
    AtAnchor,    // every shortcut, first row at the anchor (icon 1's old top keeps the scroll)
    LeadingPart, // shortcuts 1 to limit, first row at anchor + rowHeight; the rest stay put
};

// Shortcuts per row; at least 1.
int columnCount(int windowWidth, int viewMode, int sideBySide);

// Titles must be final before the layout: the caller fits or shortens each text, sets it on
// its sprite, measures the sprite and passes the width in items. The leading part lays out
// shortcuts up to limit. items may start after skipped shortcuts: items[0] is then shortcut
// skipped + 1, placed as in the whole grid, and places[0] is its place.
GridLayout layoutGrid(const GridGeometry &geometry, const QList<GridItem> &items,
                      GridStart start = GridStart::FromTop, int anchor = 0, int limit = 0, int skipped = 0);

// Whether titles are kept whole in memory and cut again when the grid's width changes (a title
// with one shortcut per row has the row's width); every other title has its column's room.
bool titlesFitToRow(int viewMode, int sideBySide);

// The pixels a title may take: its column's room beside or under the icon up to the next
// column (less a 4-pixel gap), or with one shortcut per row the grid's width after the icon,
// clear of the scroll indicators. Titles are cut to it by their drawn width, with "…".
int titleRoom(const GridGeometry &geometry);

enum class ScrollDirection
{
    Up,   // content moves down, towards the first row
    Down, // content moves up, towards the last row
};

// Pixels to move every icon and title sprite by vertically (positive = down) for one scroll
// step; 0 when the grid is already at that end. Scrolling down when everything fits still
// moves the last row's top to gridHeight - rowHeight; scrolling up brings the first row back
// to kGridTop. Only for a grid with shortcuts.
int scrollRowOffset(ScrollDirection direction, int firstIconTop, int lastIconTop, int gridHeight,
                    int rowHeight);

struct ScrollIndicator
{
    bool shown = false;
    std::optional<QPoint> moveTo; // where to create or move it; unset: leave it where it is
};

struct ScrollIndicators
{
    ScrollIndicator up;
    ScrollIndicator down;
};

// The indicators after a layout or a scroll, given whether each is shown now. The down
// indicator is offered when shortcutCount × rowHeight - rowHeight exceeds the grid height
// (a count of shortcuts, not of rows) and then withdrawn when the last icon's top is within
// gridHeight - rowHeight; the result is the state after both rules, so a multi-column grid can
// come out without it although it was offered. An empty grid leaves both as they are.
ScrollIndicators scrollIndicators(int shortcutCount, int firstIconTop, int lastIconTop,
                                  QSize gridSize, int rowHeight, bool upShown, bool downShown);

// Keys that move the keyboard's focus over the grid.
enum class GridKey
{
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
};

// Where the focus goes from shortcut current (0 for none: any key goes to the first, End to the
// last) in a grid of count shortcuts laid out columns to a row, pageRows rows to a page. Up and
// Down keep the column, Down into a shorter last row goes to its last shortcut; PgUp and PgDn
// stop at the first and last rows. 0 for an empty grid.
int gridKeyTarget(GridKey key, int current, int count, int columns, int pageRows);

// Pixels to move the grid by (positive = down), in whole scroll steps, so that the row of an icon
// whose top is iconTop stands in view: not above kGridTop, not below gridHeight - rowHeight. The
// first row never moves below kGridTop. 0 when the row is in view.
int focusScrollOffset(int firstIconTop, int iconTop, int gridHeight, int rowHeight);
