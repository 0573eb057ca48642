/*
 * Checks skinGeometry, which turns a window size into rectangles for the frame pieces, the three
 * title buttons and eight resize handles. Exact rectangles are pinned at the smallest and largest
 * sizes. The tiling rules are then checked for every width and every seventh height between the
 * limits in the settings.
 */
#include "app/skin_geometry.h"
#include "store/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinGeometry, PlacesThePiecesForTheSmallestAndLargestWindow)
{
    const SkinGeometry small = skinGeometry({260, 400});
    // At 260 wide, topRight starts at 48, inside topLeft, so no room is left for the top edge.
    EXPECT_EQ(small.topEdge.width(), 0); // the two top corners meet and overlap
    EXPECT_EQ(small.topRight, QRect(48, 0, 212, 90));
    // The category bar starts at row 89, one row inside the 90-high top pieces.
    EXPECT_EQ(small.categoryBar, QRect(0, 89, 39, 268));
    EXPECT_EQ(small.rightEdge, QRect(251, 90, 9, 267));
    EXPECT_EQ(small.bottomLeft, QRect(0, 357, 109, 43));
    EXPECT_EQ(small.bottomEdge, QRect(109, 357, 134, 43));
    EXPECT_EQ(small.bottomRight, QRect(243, 357, 17, 43));
    // The tab strip is the window less 39 left, 9 right, 90 top and 43 bottom: 260-39-9 = 212 and
    // 400-90-43 = 267.
    EXPECT_EQ(small.tabStrip, QRect(39, 90, 212, 267));

    // At 460 wide, the top edge fills 80 to 247 and topRight keeps its 212 width from 248. The
    // buttons are 16-pixel squares 5 pixels down.
    const SkinGeometry large = skinGeometry({460, 700});
    EXPECT_EQ(large.topEdge, QRect(80, 0, 168, 90));
    EXPECT_EQ(large.minimiseButton, QRect(398, 5, 16, 16));
    EXPECT_EQ(large.specialButton, QRect(417, 5, 16, 16));
    EXPECT_EQ(large.closeButton, QRect(435, 5, 16, 16));
    EXPECT_EQ(large.tabStrip, QRect(39, 90, 412, 567));
}

TEST(SkinGeometry, HandlesLineTheBorder)
{
    const SkinGeometry g = skinGeometry({300, 500});
    // The order is top, bottom, left, right, then the corners top-left, top-right, bottom-left,
    // bottom-right. The edges are 4 pixels thick and the corners 4×4.
    const QRect expected[8] = {{5, 0, 292, 4}, {5, 496, 292, 4}, {0, 5, 4, 492}, {296, 5, 4, 492},
                               {0, 0, 4, 4},   {296, 0, 4, 4},   {0, 496, 4, 4}, {296, 496, 4, 4}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g.handles[i], expected[i]) << "handle " << i + 1;
}

// The frame's rules at every size the window may take: the pieces tile the window without gap
// or overlap (the top corners of a narrow window aside), the buttons sit in the top-right piece
// in their order, and the handles line the border, clear of the content.
TEST(SkinGeometry, PiecesTileEveryWindowSize)
{
    for (int w = kMinWindowWidth; w <= kMaxWindowWidth; ++w) {
        // Heights step by 7, so not every height is tried, and the maximum is reached only when it
        // lines up with the step.
        for (int h = kMinWindowHeight; h <= kMaxWindowHeight; h += 7) {
            const QRect window(0, 0, w, h);
            const SkinGeometry g = skinGeometry({w, h});
            SCOPED_TRACE(testing::Message() << w << "x" << h);
            // Three rows: the top, the middle (category bar, tabs, right edge), the bottom.
            const QRect top = g.topLeft | g.topRight;
            EXPECT_EQ(top, QRect(0, 0, w, 90));
            // 292 is where the 80-pixel left corner and the 212-pixel right corner just meet.
            // Below it the top edge has zero width.
            if (w >= 292) {
                EXPECT_EQ(g.topEdge.left(), g.topLeft.right() + 1);
                EXPECT_EQ(g.topEdge.right() + 1, g.topRight.left());
            } else {
                EXPECT_EQ(g.topEdge.width(), 0);
            }
            EXPECT_EQ(g.tabStrip.top(), top.bottom() + 1);
            EXPECT_EQ(g.rightEdge.top(), top.bottom() + 1);
            EXPECT_EQ(g.categoryBar.right() + 1, g.tabStrip.left());
            EXPECT_EQ(g.tabStrip.right() + 1, g.rightEdge.left());
            EXPECT_EQ(g.rightEdge.right(), w - 1);
            EXPECT_EQ(g.categoryBar.left(), 0);
            for (const QRect &middle : {g.categoryBar, g.tabStrip, g.rightEdge})
                EXPECT_EQ(middle.bottom() + 1, g.bottomLeft.top());
            EXPECT_EQ(g.bottomLeft.left(), 0);
            EXPECT_EQ(g.bottomLeft.right() + 1, g.bottomEdge.left());
            EXPECT_EQ(g.bottomEdge.right() + 1, g.bottomRight.left());
            EXPECT_EQ(g.bottomRight.right(), w - 1);
            for (const QRect &bottom : {g.bottomLeft, g.bottomEdge, g.bottomRight})
                EXPECT_EQ(bottom.bottom(), h - 1);
            for (const QRect &piece : {g.topLeft, g.topRight, g.categoryBar, g.rightEdge,
                                       g.bottomLeft, g.bottomEdge, g.bottomRight, g.tabStrip})
                EXPECT_TRUE(window.contains(piece)) << piece.x() << "," << piece.y();

            EXPECT_TRUE(g.topRight.contains(g.minimiseButton | g.specialButton | g.closeButton));
            EXPECT_LT(g.minimiseButton.right(), g.specialButton.left());
            EXPECT_LT(g.specialButton.right(), g.closeButton.left());

            for (int i = 0; i < 8; ++i) {
                EXPECT_TRUE(window.contains(g.handles[i])) << "handle " << i + 1;
                // The handles must not reach into the tab strip, so a resize grab never covers
                // content.
                EXPECT_FALSE(g.handles[i].intersects(g.tabStrip)) << "handle " << i + 1;
            }
            EXPECT_EQ(g.handles[0].top(), 0);        // top
            EXPECT_EQ(g.handles[1].bottom(), h - 1); // bottom
            EXPECT_EQ(g.handles[2].left(), 0);       // left
            EXPECT_EQ(g.handles[3].right(), w - 1);  // right
            EXPECT_EQ(g.handles[4].topLeft(), QPoint(0, 0));
            EXPECT_EQ(g.handles[5].topRight(), QPoint(w - 1, 0));
            EXPECT_EQ(g.handles[6].bottomLeft(), QPoint(0, h - 1));
            EXPECT_EQ(g.handles[7].bottomRight(), QPoint(w - 1, h - 1));
        }
    }
}

} // namespace
