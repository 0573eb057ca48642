#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Pure geometry of the section tab strip and the bottom-bar buttons. Section i is entry i - 1
// of every list; tab positions are in tab strip coordinates, rectangles of canvases in main
// window coordinates.

inline constexpr int kTabHeight = 19;
inline constexpr int kTabPitch = 20;

enum class GridHeightRule
{
    Stacking,   // after a tab switch: window height - 135 - 20 × sections
    FullLayout, // the full main-window layout: window height - 133 - 20 × sections
};

// The grid canvas between tab currentSection and the tabs below it. strip is the tab strip's
// rectangle in the main window.
QRect gridRect(const QRect &strip, QSize window, int currentSection, int sectionCount,
               GridHeightRule rule);

struct TabStack
{
    QList<QPoint> tabs;
    QList<QPoint> titles;
    QRect grid;
};

// Tabs 1 to currentSection stacked from the top of the strip, the others at its bottom edge,
// the last one at strip height - 19; each title centred on its tab. titleSizes holds one size
// per section, so its length is the number of sections. currentSection may be 0 (none).
TabStack stackTabs(int currentSection, const QList<QSize> &titleSizes, const QRect &strip,
                   QSize window);

// The section whose tab holds point (edges included), or 0.
int tabAt(QPoint point, const QList<QPoint> &tabs, int tabWidth);

// The bottom-left corner canvas's width (the edge canvas starts there) and how far a hovered
// button's plate reaches beyond its picture.
inline constexpr int kBottomCornerWidth = 109;
inline constexpr int kBottomPlateMargin = 3;

// Rest positions of the bottom-bar buttons 1 to 4 from the icon widths of buttons 2 to 4, each
// on its own canvas: buttons 1 and 2 lie on the bottom-left corner canvas, 3 and 4 on the bottom
// edge canvas. The four stand left to right with equal gaps, whatever the window's width.
std::array<QPoint, 4> bottomBarRestPositions(int categoryIconWidth, int addSectionIconWidth,
                                             int sectionOrderIconWidth);

// A held button is drawn one pixel right and down of its rest position.
inline QPoint heldPosition(QPoint rest)
{
    return rest + QPoint(1, 1);
}
