/*
 * Checks that drawTabPicture builds a 100-by-19 tab from a source bitmap, choosing rows by look:
 * from row 1 for Normal and from row 21 for Hover. Two end columns are copied on each side, and
 * every column between them repeats source column 20.
 */
#include "view/tab_picture.h"

#include <gtest/gtest.h>

namespace {

// Every source pixel tells where it came from.
QImage coordinateBitmap()
{
    QImage source(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            source.setPixel(x, y, qRgb(x * 6, y * 6, 0));
    return source;
}

TEST(TabPicture, StretchesTheMiddleColumnBetweenTheEnds)
{
    const QImage source = coordinateBitmap();
    for (const auto &[look, firstRow] :
         {std::pair{TabLook::Normal, 1}, std::pair{TabLook::Hover, 21}}) {
        const QImage picture = drawTabPicture(source, 100, look);
        ASSERT_EQ(picture.size(), QSize(100, 19));
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 100; ++x) {
                // Right-hand columns 98 and 99 map to source columns 38 and 39.
                const int from = x < 2 ? x : x >= 98 ? x - 60 : 20;
                ASSERT_EQ(picture.pixel(x, y), source.pixel(from, firstRow + y))
                    << "x " << x << " y " << y << " first row " << firstRow;
            }
    }
}

} // namespace
