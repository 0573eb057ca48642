#include "view/grid_hit.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(GridHit, HoverAndClickAreasFollowTheViewMode)
{
    const QRect icon(10, 5, 32, 32);
    const QRect wideTitle(0, 42, 52, 12); // mode 3: wider than the icon, under it
    const QRect rightTitle(47, 15, 40, 12); // modes 1 and 5: right of the icon
    const struct
    {
        int mode;
        QRect title;
        QPoint point;
        bool hover, click;
    } cases[] = {
        {2, {}, {10, 5}, true, true},      // edges belong to the area
        {2, {}, {42, 37}, true, true},
        {4, {}, {43, 20}, false, false},
        {1, rightTitle, {80, 30}, true, true}, // anywhere from icon to title end, icon high
        {5, rightTitle, {87, 37}, true, true},
        {5, rightTitle, {88, 20}, false, false},
        {5, rightTitle, {60, 38}, false, false},
        {3, wideTitle, {2, 50}, true, true},   // on the title
        {3, wideTitle, {5, 20}, false, true},  // beside the icon, above the title: starts only
        {3, wideTitle, {30, 39}, false, true}, // the gap between icon and title
        {3, wideTitle, {53, 50}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.point.x() << "," << c.point.y());
        EXPECT_EQ(inHoverArea(c.mode, icon, c.title, c.point), c.hover);
        EXPECT_EQ(inClickArea(c.mode, icon, c.title, c.point), c.click);
    }
}

TEST(GridHit, DropCellsAndFrames)
{
    // Mode 1: the cell spans a column and a row from 5 pixels before the icon.
    DropCell d = dropCell(1, 1, QRect(5, 31, 16, 16), QRect(26, 33, 40, 12), 88, 21, 300);
    EXPECT_EQ(d.cell, QRect(QPoint(0, 26), QPoint(93, 52)));
    EXPECT_EQ(d.frame, QRect(QPoint(0, 26), QPoint(98, 54)));
    // Mode 3 side by side: the cell is centred on the title's column.
    d = dropCell(3, 1, QRect(25, 5, 32, 32), QRect(20, 42, 40, 12), 82, 57, 300);
    EXPECT_EQ(d.cell, QRect(QPoint(-6, 0), QPoint(86, 57)));
    EXPECT_EQ(d.frame, QRect(QPoint(1, 2), QPoint(83, 59)));
    // Mode 3 one per row: the whole width.
    d = dropCell(3, 2, QRect(100, 62, 32, 32), QRect(90, 99, 52, 12), 82, 57, 300);
    EXPECT_EQ(d.cell, QRect(QPoint(1, 57), QPoint(299, 114)));
}

TEST(GridHit, IndicatorZones)
{
    EXPECT_EQ(indicatorZoneAt({282, 3}, 300, 400), IndicatorZone::Up);
    EXPECT_EQ(indicatorZoneAt({297, 18}, 300, 400), IndicatorZone::Up);
    EXPECT_EQ(indicatorZoneAt({290, 382}, 300, 400), IndicatorZone::Down);
    EXPECT_EQ(indicatorZoneAt({281, 10}, 300, 400), IndicatorZone::None);
    EXPECT_EQ(indicatorZoneAt({290, 200}, 300, 400), IndicatorZone::None);
}

TEST(GridHit, BrowseEntryCaption)
{
    const QString browse = QStringLiteral("浏览文件/目录(&L)...");
    const QString copy = QStringLiteral("复制网址(&B)...");
    const struct
    {
        const char *address;
        const QString &caption;
    } cases[] = {
        {"www.example.com", copy},
        {"http://example.com/", copy},
        {"https://www.baidu.com/", copy},
        {"/home/me/Tools", browse},
        {"~/文档/a.txt", browse},
        {"C:\\Tools", browse},
        {"Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}", browse},
        {"notepad", browse},
        {"http://localhost", browse}, // no dot: not taken for a web address
        {"http://example.com", copy},
    };
    for (const auto &c : cases)
        EXPECT_EQ(browseCaption(QString::fromUtf8(c.address)), c.caption) << c.address;
}

} // namespace
