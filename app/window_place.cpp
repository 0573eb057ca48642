#include "app/window_place.h"

#include <algorithm>

namespace {

// In 64 bits: a stored number may sit at the end of the integers, where QRect's own
// arithmetic would overflow.
bool overlaps(const QRect &window, const QRect &screen)
{
    const qint64 left = window.x(), top = window.y();
    return left < qint64(screen.x()) + screen.width() && qint64(screen.x()) < left + window.width() &&
           top < qint64(screen.y()) + screen.height() && qint64(screen.y()) < top + window.height();
}

} // namespace

QPoint windowPlace(const QRect &saved, const QList<QRect> &screens, const QRect &primary)
{
    if (std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) { return overlaps(saved, screen); }))
        return saved.topLeft();
    // A window larger than the screen keeps its top-left corner on it.
    const int x = std::max(primary.left(), std::min(saved.left(), primary.left() + primary.width() - saved.width()));
    const int y = std::max(primary.top(), std::min(saved.top(), primary.top() + primary.height() - saved.height()));
    return {x, y};
}
