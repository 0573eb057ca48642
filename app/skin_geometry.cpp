/*
 * Computes every skin rectangle from the window size using fixed piece sizes. Corners and buttons
 * are anchored to the right or bottom by subtracting from the width or height, and the edges fill
 * the span between them.
 */
#include "app/skin_geometry.h"

#include <algorithm>

SkinGeometry skinGeometry(QSize window)
{
    const int w = window.width(), h = window.height();
    SkinGeometry g;
    g.topLeft = {0, 0, 80, 90};
    // Narrower than 292 the two top corners meet and overlap; the edge between them vanishes.
    g.topEdge = {80, 0, std::max(0, w - 292), 90};
    g.topRight = {w - 212, 0, 212, 90};
    g.categoryBar = {0, 89, 39, h - 132};
    g.rightEdge = {w - 9, 90, 9, h - 133};
    g.bottomLeft = {0, h - 43, 109, 43};
    g.bottomEdge = {109, h - 43, w - 126, 43};
    g.bottomRight = {w - 17, h - 43, 17, 43};
    g.tabStrip = {39, 90, w - 48, h - 133};
    g.minimiseButton = {w - 62, 5, 16, 16};
    g.specialButton = {w - 43, 5, 16, 16};
    g.closeButton = {w - 25, 5, 16, 16};
    // The four side strips start 5 px in from the top or left, and the corners get their own 4 by
    // 4 squares.
    g.handles = {QRect(5, 0, w - 8, 4), QRect(5, h - 4, w - 8, 4), QRect(0, 5, 4, h - 8), QRect(w - 4, 5, 4, h - 8),
                 QRect(0, 0, 4, 4),     QRect(w - 4, 0, 4, 4),     QRect(0, h - 4, 4, 4), QRect(w - 4, h - 4, 4, 4)};
    return g;
}
