#include "view/tab_layout.h"

#include <algorithm>

#include "view/pixel.h"

QRect gridRect(const QRect &strip, QSize window, int currentSection, int sectionCount,
               GridHeightRule rule)
{
    const int margin = rule == GridHeightRule::Stacking ? 135 : 133;
    return QRect(strip.left() + 1, strip.top() + kTabPitch * currentSection, window.width() - 50,
                 window.height() - margin - kTabPitch * sectionCount);
}

TabStack stackTabs(int currentSection, const QList<QSize> &titleSizes, const QRect &strip,
                   QSize window)
{
    const int sections = int(titleSizes.size());
    const int below = sections - currentSection;
    TabStack stack;
    stack.tabs.reserve(sections);
    stack.titles.reserve(sections);
    for (int i = 1; i <= sections; ++i) {
        const int y = i <= currentSection ? kTabPitch * i - 19
                                          : strip.height() - kTabPitch * below +
                                                kTabPitch * (i - currentSection) - 19;
        const QSize title = titleSizes[i - 1];
        stack.tabs.append(QPoint(1, y));
        stack.titles.append(QPoint(truncatePixel((strip.width() - title.width()) / 2.0 + 1),
                                   truncatePixel(y + (kTabHeight - title.height()) / 2.0 + 1)));
    }
    stack.grid = gridRect(strip, window, currentSection, sections, GridHeightRule::Stacking);
    return stack;
}

int tabAt(QPoint point, const QList<QPoint> &tabs, int tabWidth)
{
    for (int i = 0; i < tabs.size(); ++i) {
        const QPoint t = tabs[i];
        if (point.x() >= t.x() && point.x() <= t.x() + tabWidth && point.y() >= t.y() &&
            point.y() <= t.y() + kTabHeight)
            return i + 1;
    }
    return 0;
}

std::array<QPoint, 4> bottomBarRestPositions(int categoryIconWidth, int addSectionIconWidth,
                                             int sectionOrderIconWidth)
{
    // The 32-pixel menu button stands at 10 on the corner canvas; the other three follow it with
    // one gap between each two, the least that brings the add-section button (and its hover
    // plate) onto the edge canvas, which starts at kBottomCornerWidth. The section-order
    // button's width does not move any of them.
    (void)sectionOrderIconWidth;
    constexpr int menuRight = 10 + 32;
    const int gap = std::max(
        8, (kBottomCornerWidth + kBottomPlateMargin - menuRight - categoryIconWidth + 1) / 2);
    const int category = menuRight + gap;
    const int addSection = category + categoryIconWidth + gap;
    return {QPoint(10, 7), QPoint(category, 16), QPoint(addSection - kBottomCornerWidth, 16),
            QPoint(addSection + addSectionIconWidth + gap - kBottomCornerWidth, 16)};
}
