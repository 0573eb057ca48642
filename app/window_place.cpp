#include "app/window_place.h"

#include <algorithm>

namespace {

// In 64 bits: a stored number may sit at the end of the integers.
bool overlaps(QPoint corner, QSize size, const QRect &screen)
{
    const qint64 left = corner.x(), top = corner.y();
    return left < qint64(screen.x()) + screen.width() && qint64(screen.x()) < left + size.width() &&
           top < qint64(screen.y()) + screen.height() && qint64(screen.y()) < top + size.height();
}

} // namespace

QPoint windowPlace(QPoint saved, QSize size, const QList<QRect> &screens, const QRect &primary)
{
    if (std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) { return overlaps(saved, size, screen); }))
        return saved;
    // A window larger than the screen keeps its top-left corner on it.
    const int x = std::max(primary.left(), std::min(saved.x(), primary.left() + primary.width() - size.width()));
    const int y = std::max(primary.top(), std::min(saved.y(), primary.top() + primary.height() - size.height()));
    return {x, y};
}
