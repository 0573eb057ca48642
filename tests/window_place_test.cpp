#include "app/window_place.h"

#include <gtest/gtest.h>

namespace {

// Two screens side by side, the primary one on the left with a panel along its top.
const QRect kLeft(0, 0, 1920, 1080), kRight(1920, 0, 1280, 1024);
const QRect kPrimaryFree(0, 32, 1920, 1048);

TEST(WindowPlace, KeepsPlacesOnAScreenAndBringsBackTheOthers)
{
    const QSize size(300, 500);
    const struct
    {
        QPoint saved;
        QPoint expected;
    } cases[] = {
        {{100, 200}, {100, 200}},           // on the primary screen
        {{2500, 400}, {2500, 400}},         // on the second screen
        {{1800, 100}, {1800, 100}},         // across both
        {{-298, 300}, {-298, 300}},         // docked at the left edge: a strip shows
        {{0, 2147483647}, {0, 580}},        // far below every screen
        {{2147483647, 100}, {1620, 100}},   // far right of every screen
        {{5000, 100}, {1620, 100}},         // right of every screen: the screen gone
        {{-4000, -4000}, {0, 32}},          // above and left: under the panel, not behind it
        {{3300, 1100}, {1620, 580}},        // below the second screen
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved.x() << ',' << c.saved.y());
        EXPECT_EQ(windowPlace(c.saved, size, {kLeft, kRight}, kPrimaryFree), c.expected);
    }
    // Without a second screen, its places come back onto the first.
    EXPECT_EQ(windowPlace({2500, 400}, size, {kLeft}, kPrimaryFree), QPoint(1620, 400));
}

} // namespace
