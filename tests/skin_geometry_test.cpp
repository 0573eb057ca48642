#include "app/skin_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinGeometry, PlacesThePiecesForTheSmallestAndLargestWindow)
{
    const SkinGeometry small = skinGeometry({260, 400});
    EXPECT_EQ(small.topEdge.width(), 0); // the two top corners meet and overlap
    EXPECT_EQ(small.topRight, QRect(48, 0, 212, 90));
    EXPECT_EQ(small.categoryBar, QRect(0, 89, 39, 268));
    EXPECT_EQ(small.rightEdge, QRect(251, 90, 9, 267));
    EXPECT_EQ(small.bottomLeft, QRect(0, 357, 109, 43));
    EXPECT_EQ(small.bottomEdge, QRect(109, 357, 134, 43));
    EXPECT_EQ(small.bottomRight, QRect(243, 357, 17, 43));
    EXPECT_EQ(small.tabStrip, QRect(39, 90, 212, 267));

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
    const QRect expected[8] = {{5, 0, 292, 4}, {5, 496, 292, 4}, {0, 5, 4, 492}, {296, 5, 4, 492},
                               {0, 0, 4, 4},   {296, 0, 4, 4},   {0, 496, 4, 4}, {296, 496, 4, 4}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g.handles[i], expected[i]) << "handle " << i + 1;
}

} // namespace
