#pragma once

#include <QRect>
#include <QSize>

#include <array>

// Where the pieces of the window's skin go for a window of a given size, in window
// coordinates. Pure arithmetic, so the frame can be checked without a window.
struct SkinGeometry
{
    QRect topLeft, topEdge, topRight;
    QRect categoryBar, rightEdge;
    QRect bottomLeft, bottomEdge, bottomRight;
    QRect tabStrip;
    QRect minimiseButton, specialButton, closeButton;
    // Resize handles 1 to 8: top, bottom, left, right, top-left, top-right, bottom-left,
    // bottom-right.
    std::array<QRect, 8> handles;
};

SkinGeometry skinGeometry(QSize window);
