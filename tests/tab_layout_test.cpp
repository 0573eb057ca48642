/*
 * Checks the tab geometry helpers against one fixed strip and window. stackTabs places the tabs,
 * their titles and the grid between them; tabAt finds the tab under a point; the bottom-bar
 * functions place four buttons across two canvases.
 */
#include "view/tab_layout.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Window 460 × 500: the strip is (39, 90, 410, 367).
const QRect kStrip(39, 90, 410, 367);
// Window size that goes with kStrip in every call below.
const QSize kWindow(460, 500);

// Keeps only the y of each tab, since every tab's x is checked on its own to be 1.
QList<int> tops(const QList<QPoint> &points)
{
    QList<int> result;
    for (const QPoint &p : points)
        result.append(p.y());
    return result;
}

// Tabs before the current index stack down from y 1 in steps of 20, and the rest stack up so the
// last one sits at 348. The grid starts at 90 + 20 × current, is one column in from the strip at x
// 40, and is 367 − 2 − 20 × sections tall. For current 2 of 5 that gives y 130 and height 265.
TEST(TabLayout, TabsAboveTheCurrentOneStackFromTheTopTheRestFromTheBottom)
{
    struct Case
    {
        int current;
        int sections;
        QList<int> tops;
        QRect grid;
    };
    const Case cases[] = {
        {2, 5, {1, 21, 308, 328, 348}, {40, 130, 410, 265}},
        {0, 3, {308, 328, 348}, {40, 90, 410, 305}},
        {3, 3, {1, 21, 41}, {40, 150, 410, 305}},
    };
    for (const Case &c : cases) {
        const TabStack stack =
            stackTabs(c.current, QList<QSize>(c.sections, QSize(48, 12)), kStrip, kWindow);
        EXPECT_EQ(tops(stack.tabs), c.tops) << c.current;
        for (const QPoint &tab : stack.tabs)
            EXPECT_EQ(tab.x(), 1);
        EXPECT_EQ(stack.grid, c.grid) << c.current;
    }
    // The FullLayout rule drops the 2-pixel allowance, so 5 sections give 367 − 100 = 267.
    EXPECT_EQ(gridRect(kStrip, kWindow, 2, 5, GridHeightRule::FullLayout),
              QRect(40, 130, 410, 267));
}

// Tab 1 is current, so with three tabs tab 0 stays on top at y 1 and tab 1 drops to 328. The third
// title is wider than the strip, and truncating −0.5 toward zero gives 0 rather than −1.
TEST(TabLayout, TitlesCentreOnTheirTabTruncatedTowardZero)
{
    const TabStack stack =
        stackTabs(1, {QSize(48, 12), QSize(49, 13), QSize(413, 12)}, kStrip, kWindow);
    EXPECT_EQ(stack.titles[0], QPoint(182, 5));   // 181 + 1, 1 + 3.5 + 1
    EXPECT_EQ(stack.titles[1], QPoint(181, 332)); // 180.5 + 1, 328 + 3 + 1
    EXPECT_EQ(stack.titles[2].x(), 0);            // -1.5 + 1 = -0.5
}

// The answer is a 1-based tab number, with 0 meaning no tab. A tab covers 20 rows and x from its
// left edge to left + 410, with both edges included. So (411, 20) still hits tab 1, (100, 41)
// falls in the gap after tab 2, and (100, 327) is the last row of tab 3.
TEST(TabLayout, HitTestIncludesEdges)
{
    const QList<QPoint> tabs = {{1, 1}, {1, 21}, {1, 308}};
    struct Case
    {
        QPoint point;
        int tab;
    };
    const Case cases[] = {
        {{1, 1}, 1},    {{411, 20}, 1}, {{1, 21}, 2},   {{411, 40}, 2},
        {{412, 30}, 0}, {{0, 30}, 0},   {{100, 41}, 0}, {{100, 327}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tabAt(c.point, tabs, 410), c.tab) << c.point.x() << "," << c.point.y();
}

// The first button is 32 wide and always rests at (10, 7). The gaps between neighbouring buttons
// must be equal and at least 8 for every mix of sizes. Buttons 3 and 4 are placed relative to the
// edge canvas, so kBottomCornerWidth is added before comparing.
TEST(TabLayout, BottomBarButtonsStandEvenly)
{
    for (const auto &[category, add, order] :
         {std::tuple{16, 16, 16}, std::tuple{24, 24, 24}, std::tuple{20, 16, 24},
          std::tuple{25, 24, 24}, std::tuple{48, 24, 24}}) {
        const auto rest = bottomBarRestPositions(category, add, order);
        const int widths[] = {32, category, add, order};
        // Left edges in the window: buttons 3 and 4 are on the edge canvas.
        int left[4];
        for (int b = 0; b < 4; ++b)
            left[b] = rest[b].x() + (b >= 2 ? kBottomCornerWidth : 0);
        const int gap = left[1] - (left[0] + widths[0]);
        EXPECT_GE(gap, 8);
        for (int b = 1; b < 3; ++b)
            EXPECT_EQ(left[b + 1] - (left[b] + widths[b]), gap) << category << " " << b;
        // Each button and its hover plate lie on its own canvas.
        EXPECT_LE(left[1] + widths[1] + kBottomPlateMargin, kBottomCornerWidth) << category;
        EXPECT_GE(left[2] - kBottomPlateMargin, kBottomCornerWidth) << category;
        EXPECT_EQ(rest[0], QPoint(10, 7));
    }
    // Holding a button shifts it down and right by one pixel.
    EXPECT_EQ(heldPosition(QPoint(6, 16)), QPoint(7, 17));
}

} // namespace
