#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

// Where a pointer lies on a shortcut of the grid. icon and title are the rectangles of the
// shortcut's sprites (title empty in the modes without titles); edges belong to the areas.

// The area that marks a shortcut under the pointer.
bool inHoverArea(int viewMode, const QRect &icon, const QRect &title, QPoint point);
// The area where a release starts the shortcut.
bool inClickArea(int viewMode, const QRect &icon, const QRect &title, QPoint point);

struct DropCell
{
    QRect cell;  // where the pointer makes this shortcut the drop target
    QRect frame; // the dotted frame drawn around it, corner to corner
};

// The drop cell of a shortcut while another one is dragged. cellWidth and rowHeight are the
// grid's metrics, gridWidth the grid canvas's width.
DropCell dropCell(int viewMode, int sideBySide, const QRect &icon, const QRect &title, int cellWidth,
                  int rowHeight, int gridWidth);

// The two scroll-indicator zones of a grid of this size, where a press scrolls.
enum class IndicatorZone { None, Up, Down };
IndicatorZone indicatorZoneAt(QPoint point, int gridWidth, int gridHeight);

// The caption of the shortcut menu's browse entry for an address.
QString browseCaption(const QString &address);
