#include "app/window_place.h"

#include <gtest/gtest.h>

namespace {

// Two screens side by side, the primary one on the left with a panel along its top.
const QRect kLeft(0, 0, 1920, 1080), kRight(1920, 0, 1280, 1024);
const QRect kPrimaryFree(0, 32, 1920, 1048);

TEST(WindowPlace, KeepsPlacesOnAScreenAndBringsBackTheOthers)
{
    const struct
    {
        QRect saved;
        QPoint expected;
    } cases[] = {
        {{100, 200, 300, 500}, {100, 200}},          // on the primary screen
        {{2500, 400, 300, 500}, {2500, 400}},        // on the second screen
        {{1800, 100, 300, 500}, {1800, 100}},        // across both
        {{-298, 300, 300, 500}, {-298, 300}},        // docked at the left edge: a strip shows
        {{0, 2147483647, 300, 500}, {0, 580}},       // far below every screen
        {{5000, 100, 300, 500}, {1620, 100}},        // right of every screen: the screen gone
        {{-4000, -4000, 300, 500}, {0, 32}},         // above and left: under the panel, not behind it
        {{3300, 1100, 300, 500}, {1620, 580}},       // below the second screen
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.x() << ',' << c.saved.y());
        EXPECT_EQ(windowPlace(c.saved, {kLeft, kRight}, kPrimaryFree), c.expected);
    }
    // Without a second screen, its places come back onto the first.
    EXPECT_EQ(windowPlace({2500, 400, 300, 500}, {kLeft}, kPrimaryFree), QPoint(1620, 400));
}

} // namespace
