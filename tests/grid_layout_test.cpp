#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

namespace {

QList<GridItem> items(int count, GridItem item)
{
    return QList<GridItem>(count, item);
}

TEST(GridLayout, ColumnsFollowWindowWidthAndMode)
{
    struct Case
    {
        int windowWidth;
        std::array<int, 5> columns; // modes 1 to 5
    };
    const Case cases[] = {{260, {2, 7, 2, 4, 1}}, {460, {4, 15, 4, 9, 3}}};
    for (const Case &c : cases)
        for (int mode = 1; mode <= 5; ++mode) {
            EXPECT_EQ(columnCount(c.windowWidth, mode, 1), c.columns[mode - 1])
                << "width " << c.windowWidth << " mode " << mode;
            EXPECT_EQ(columnCount(c.windowWidth, mode, 2), 1);
        }
}

TEST(GridLayout, MetricsPerMode)
{
    const GridMetrics expected[] = {{88, 21}, {16, 21}, {82, 57}, {32, 37}, {104, 37}};
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_EQ(gridMetrics(mode), expected[mode - 1]) << "mode " << mode;
    EXPECT_EQ(gridMetrics(9), gridMetrics(1)); // a damaged view field
}

TEST(GridLayout, Mode2RowsAre26ApartWhileTheScrollStepIs21)
{
    const GridLayout layout = layoutGrid({260, 210, 2, 1}, items(9, {16, 0}));
    ASSERT_EQ(layout.places.size(), 9);
    EXPECT_EQ(layout.metrics.rowHeight, 21);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(layout.places[k].icon, QPoint(5 + 26 * k, 5)) << k;
    EXPECT_EQ(layout.places[7].icon, QPoint(5, 31));
    EXPECT_EQ(layout.places[8].icon, QPoint(31, 31));
    EXPECT_FALSE(layout.places[0].title.has_value());

    const GridLayout oneRow = layoutGrid({460, 410, 2, 2}, items(3, {16, 0}));
    EXPECT_EQ(oneRow.places[2].icon, QPoint(5, 57));
}

TEST(GridLayout, TitlesRightOfTheIconCentreOnItsHeightTruncatedTowardZero)
{
    // Anchored above the grid: -36 + (15 - 12) / 2 = -34.5 must give -34, not -35.
    const GridLayout layout =
        layoutGrid({260, 210, 1, 1}, {{16, 60}, {15, 60}, {15, 60}}, GridStart::AtAnchor, -36);
    EXPECT_EQ(layout.places[0].icon, QPoint(5, -36));
    EXPECT_EQ(layout.places[0].title, QPoint(26, -34));
    EXPECT_EQ(layout.places[1].icon, QPoint(103, -36));
    EXPECT_EQ(layout.places[1].title, QPoint(124, -34));
    EXPECT_EQ(layout.places[2].icon, QPoint(5, -10));
    EXPECT_EQ(layout.places[2].title, QPoint(26, -8)); // -10 + 1.5

    const GridLayout large = layoutGrid({460, 410, 5, 2}, items(2, {32, 200}));
    EXPECT_EQ(large.places[1].icon, QPoint(5, 47));
    EXPECT_EQ(large.places[1].title, QPoint(42, 57));
}

TEST(GridLayout, Mode3CentresTitleUnderIconInItsColumn)
{
    struct Case
    {
        int titleWidth;
        QPoint title;
        QPoint icon;
        int secondTitleLeft; // the column at x = 87
    };
    // Column at x = 5: title left 5 + (72 - t) / 2, icon left title left + (t - 32) / 2.
    const Case cases[] = {
        {40, {21, 42}, {25, 5}, 103},
        {41, {20, 42}, {24, 5}, 102}, // 20.5 and 24.5 truncated
        {91, {-4, 42}, {25, 5}, 77},  // wider than the column: -4.5 goes to -4, 77.5 to 77
    };
    for (const Case &c : cases) {
        const GridLayout layout = layoutGrid({260, 210, 3, 1}, items(3, {32, c.titleWidth}));
        EXPECT_EQ(layout.places[0].title, c.title) << c.titleWidth;
        EXPECT_EQ(layout.places[0].icon, c.icon) << c.titleWidth;
        EXPECT_EQ(layout.places[1].title, QPoint(c.secondTitleLeft, 42)) << c.titleWidth;
        EXPECT_EQ(layout.places[2].icon, c.icon + QPoint(0, 57)) << c.titleWidth; // next row
    }
}

TEST(GridLayout, Mode3OnePerRowCentresOnTheGridWidth)
{
    const GridLayout layout = layoutGrid({460, 410, 3, 2}, {{32, 40}, {32, 41}});
    EXPECT_EQ(layout.places[0].title, QPoint(185, 42));
    EXPECT_EQ(layout.places[0].icon, QPoint(189, 5));
    EXPECT_EQ(layout.places[1].title, QPoint(184, 99)); // (410 - 41) / 2 = 184.5
    EXPECT_EQ(layout.places[1].icon, QPoint(188, 62));
}

TEST(GridLayout, LeadingPartStartsOneScrollStepBelowTheAnchor)
{
    const QList<GridItem> all = items(5, {32, 0});
    const GridLayout part = layoutGrid({460, 410, 4, 2}, all, GridStart::LeadingPart, -100, 3);
    ASSERT_EQ(part.places.size(), 3);
    EXPECT_EQ(part.places[0].icon, QPoint(5, -63));
    EXPECT_EQ(part.places[2].icon, QPoint(5, 21));

    EXPECT_EQ(layoutGrid({460, 410, 4, 2}, all, GridStart::LeadingPart, 0, 9).places.size(), 5);
    EXPECT_EQ(layoutGrid({460, 410, 4, 2}, all, GridStart::FromTop, -100).places[0].icon,
              QPoint(5, 5));
}

// A grid made a slice at a time lays out only the new shortcuts; each must land where the
// layout of the whole grid puts it.
TEST(GridLayout, SkippedShortcutsLeaveTheOthersWhereTheWholeLayoutPutsThem)
{
    QList<GridItem> all;
    for (int k = 0; k < 23; ++k)
        all.append({k % 2 ? 32 : 16, 30 + k});
    for (int mode = 1; mode <= 5; ++mode)
        for (int sideBySide : {1, 2})
            for (GridStart start : {GridStart::FromTop, GridStart::AtAnchor, GridStart::LeadingPart})
                for (int skipped : {1, 4, 7, 22}) {
                    const GridGeometry geometry{460, 410, mode, sideBySide};
                    const GridLayout whole = layoutGrid(geometry, all, start, -60, 15);
                    const GridLayout part = layoutGrid(geometry, all.mid(skipped), start, -60, 15, skipped);
                    ASSERT_EQ(part.places.size(), std::max<qsizetype>(0, whole.places.size() - skipped));
                    for (qsizetype i = 0; i < part.places.size(); ++i) {
                        EXPECT_EQ(part.places[i].icon, whole.places[skipped + i].icon)
                            << "mode " << mode << " sideBySide " << sideBySide << " skipped " << skipped;
                        EXPECT_EQ(part.places[i].title, whole.places[skipped + i].title);
                    }
                }
}

TEST(GridTitles, RoomReachesTheNextColumnOrTheRowsEnd)
{
    struct Case
    {
        int mode;
        int sideBySide;
        int gridWidth;
        int room;
    };
    // Several a row: up to 4 pixels before the next column (modes 1 and 5: after the icon and
    // its 5-pixel gap; mode 3: the 82-pixel pitch). One a row: the grid's width after the icon,
    // clear of the 18-pixel band of the scroll indicators (mode 3 is centred: both sides).
    const Case cases[] = {
        {1, 1, 400, 73},
        {3, 1, 400, 78},
        {5, 1, 400, 73},
        {1, 2, 400, 400 - 26 - 18},
        {5, 2, 400, 400 - 42 - 18},
        {3, 2, 400, 400 - 36},
        {2, 1, 400, 0},
        {4, 2, 400, 0},
        {1, 2, 40, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titleRoom({c.gridWidth + 48, c.gridWidth, c.mode, c.sideBySide}), c.room)
            << "mode " << c.mode << " side by side " << c.sideBySide;
}

TEST(GridTitles, OnlyOnePerRowTitlesFitToTheRow)
{
    for (int mode = 1; mode <= 5; ++mode) {
        EXPECT_FALSE(titlesFitToRow(mode, 1)) << mode;
        EXPECT_EQ(titlesFitToRow(mode, 2), mode == 1 || mode == 3 || mode == 5) << mode;
    }
}

TEST(GridScroll, OneStepClampsAtBothEnds)
{
    struct Case
    {
        ScrollDirection direction;
        int firstTop;
        int lastTop;
        int offset;
    };
    // Grid 300 high, step 21: the last row may rise to 279, the first row sink to 5.
    const Case cases[] = {
        {ScrollDirection::Down, 5, 500, -21},
        {ScrollDirection::Down, -200, 289, -10},
        {ScrollDirection::Down, -210, 279, 0},
        {ScrollDirection::Down, 5, 47, 232},   // everything fits: the last row goes to 279
        {ScrollDirection::Up, 237, 279, -232}, // and back
        {ScrollDirection::Up, -30, 400, 21},
        {ScrollDirection::Up, -10, 400, 15},
        {ScrollDirection::Up, 5, 400, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scrollRowOffset(c.direction, c.firstTop, c.lastTop, 300, 21), c.offset)
            << int(c.direction) << " " << c.firstTop << " " << c.lastTop;
}

TEST(GridScroll, Indicators)
{
    struct Case
    {
        const char *name;
        int count;
        int firstTop;
        int lastTop;
        bool upShown;
        bool downShown;
        ScrollIndicator up;
        ScrollIndicator down;
    };
    // Grid 210 × 200, step 21: indicators at x = 192, the down one at y = 182.
    const Case cases[] = {
        {"one per row overflowing", 20, 5, 499, false, false, {}, {true, QPoint(192, 182)}},
        {"scrolled to the end", 20, -294, 179, false, true, {true, QPoint(192, 3)}, {}},
        // 14 × 21 - 21 > 200 offers it, but both rows are visible so it is withdrawn again.
        {"two rows of seven", 14, 5, 31, false, false, {}, {}},
        {"two rows of seven, shown", 14, 5, 31, true, true, {}, {}},
        // 10 × 21 - 21 <= 200: never offered although rows 26 apart end below the grid;
        // one already shown stays where it is.
        {"counted short, shown", 10, 5, 239, false, true, {}, {true, std::nullopt}},
        {"counted short, hidden", 10, 5, 239, false, false, {}, {}},
        {"empty grid keeps them", 0, 0, 0, true, true, {true, std::nullopt}, {true, std::nullopt}},
    };
    for (const Case &c : cases) {
        const ScrollIndicators r = scrollIndicators(c.count, c.firstTop, c.lastTop, QSize(210, 200),
                                                    21, c.upShown, c.downShown);
        EXPECT_EQ(r.up.shown, c.up.shown) << c.name;
        EXPECT_EQ(r.up.moveTo, c.up.moveTo) << c.name;
        EXPECT_EQ(r.down.shown, c.down.shown) << c.name;
        EXPECT_EQ(r.down.moveTo, c.down.moveTo) << c.name;
    }
}

} // namespace

TEST(GridKeyTarget, MovesByTheLayoutsRowsAndColumns)
{
    // 10 shortcuts, 3 to a row: rows 1-3, 4-6, 7-9, 10; 2 rows to a page.
    const struct
    {
        GridKey key;
        int from, to;
    } cases[] = {
        {GridKey::Right, 3, 4},   {GridKey::Right, 10, 10}, {GridKey::Left, 4, 3},  {GridKey::Left, 1, 1},
        {GridKey::Down, 2, 5},    {GridKey::Down, 8, 10},   {GridKey::Down, 10, 10}, {GridKey::Up, 5, 2},
        {GridKey::Up, 2, 2},      {GridKey::Up, 10, 7},     {GridKey::Home, 8, 1},  {GridKey::End, 2, 10},
        {GridKey::PageDown, 2, 8}, {GridKey::PageDown, 6, 10}, {GridKey::PageUp, 9, 3}, {GridKey::PageUp, 5, 2},
        // No focus yet: any key goes to the first, End to the last.
        {GridKey::Down, 0, 1},    {GridKey::End, 0, 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gridKeyTarget(c.key, c.from, 10, 3, 2), c.to) << int(c.key) << " from " << c.from;
    EXPECT_EQ(gridKeyTarget(GridKey::Down, 1, 0, 3, 2), 0);
    EXPECT_EQ(gridKeyTarget(GridKey::Down, 1, 4, 1, 1), 2); // one shortcut a row
}

TEST(FocusScrollOffset, BringsTheRowIntoViewByWholeSteps)
{
    // Rows 40 pixels apart, a grid 200 high: rows whose tops lie from 5 to 160 are in view.
    EXPECT_EQ(focusScrollOffset(5, 85, 200, 40), 0);
    EXPECT_EQ(focusScrollOffset(5, 160, 200, 40), 0);
    EXPECT_EQ(focusScrollOffset(5, 165, 200, 40), -40);
    EXPECT_EQ(focusScrollOffset(5, 405, 200, 40), -280);
    EXPECT_EQ(focusScrollOffset(-275, -75, 200, 40), 80);
    EXPECT_EQ(focusScrollOffset(-35, -35, 200, 40), 40);
    // The first row never goes below the top.
    EXPECT_EQ(focusScrollOffset(-10, -10, 200, 40), 15);
    // A grid lower than a row shows the row at the top.
    EXPECT_EQ(focusScrollOffset(5, 125, 30, 40), -120);
}
