#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window goes at start, given where it was saved and the screens there are now: the
// saved place while any of the window lies on a screen (a window docked at an edge shows only
// a strip), else on the primary screen's free area, moved in as little as it must be. A place
// saved on a screen that is gone, or a number that was never a place, brings the window back.
// The saved corner and the size come apart: a stored number may sit at the end of the integers,
// where a rectangle's own arithmetic would overflow.
QPoint windowPlace(QPoint saved, QSize size, const QList<QRect> &screens, const QRect &primary);
