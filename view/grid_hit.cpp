/*
 * Hit tests for the shortcut grid on closed rectangles whose right and bottom edges lie at left +
 * width and top + height, one pixel past QRect's own right and bottom. Hover and click areas
 * depend on the view mode; dropCell gives the target cell and frame of a shortcut during a drag;
 * indicatorZoneAt finds the scroll-indicator squares; browseCaption picks the browse entry's
 * caption from the address's form.
 */
#include "view/grid_hit.h"

#include "view/grid_metrics.h"
#include "view/pixel.h"

#include <QDir>
#include <QString>

namespace {
// Closed rectangles: right = left + width, bottom = top + height, both included.
bool within(int v, int low, int high)
{
    return low <= v && v <= high;
}
int right(const QRect &r)
{
    // QRect::right() is left + width - 1; a 32-wide icon at x 0 still hits at x 32 here.
    return r.left() + r.width();
}
int bottom(const QRect &r)
{
    return r.top() + r.height();
}
bool inside(const QRect &r, QPoint p)
{
    return within(p.x(), r.left(), right(r)) && within(p.y(), r.top(), bottom(r));
}
} // namespace

bool inHoverArea(int viewMode, const QRect &icon, const QRect &title, QPoint p)
{
    switch (checkedViewMode(viewMode)) {
    case 1:
    case 5:
        // A strip from the icon's left to the title's right, only as high as the icon; with no
        // title the strip is the icon.
        return within(p.x(), icon.left(), right(title.isNull() ? icon : title)) && within(p.y(), icon.top(), bottom(icon));
    case 3:
        return inside(icon, p) || (!title.isNull() && inside(title, p));
    default:
        return inside(icon, p);
    }
}

bool inClickArea(int viewMode, const QRect &icon, const QRect &title, QPoint p)
{
    if (checkedViewMode(viewMode) != 3 || title.isNull())
        return inHoverArea(viewMode, icon, title, p);
    // The wider sprite spans the column, from the icon's top to the title's bottom: icon (10, 5,
    // 32, 32) and title (0, 42, 52, 12) give x 0 to 52, y 5 to 54.
    const QRect &across = icon.width() < title.width() ? title : icon;
    return within(p.x(), across.left(), right(across)) && within(p.y(), icon.top(), bottom(title));
}

DropCell dropCell(int viewMode, int sideBySide, const QRect &icon, const QRect &title, int cellWidth, int rowHeight,
                  int gridWidth)
{
    const int l = icon.left(), t = icon.top();
    if (checkedViewMode(viewMode) != 3) {
        // From 5 pixels above and left of the icon across one cell and one row; the frame reaches
        // 5 further right and 2 lower.
        return {QRect(QPoint(l - 5, t - 5), QPoint(l + cellWidth, t + rowHeight)),
                QRect(QPoint(l - 5, t - 5), QPoint(l + cellWidth + 5, t + rowHeight + 2))};
    }
    if (sideBySide == 2) {
        // One shortcut per row: the band spans the whole grid width.
        return {QRect(QPoint(1, t - 5), QPoint(gridWidth - 1, t + rowHeight - 5)),
                QRect(QPoint(1, t - 5), QPoint(gridWidth - 1, t + rowHeight - 5))};
    }
    // The cell's left is found from the centred title: cellWidth 80 with a title at 30, 40 wide,
    // gives c = 30 - 20 = 10.
    const int c = truncatePixel(title.left() - (cellWidth - title.width()) / 2.0);
    return {QRect(QPoint(c - 5, t - 5), QPoint(c + cellWidth + 5, t + rowHeight - 5)),
            QRect(QPoint(c + 2, t - 3), QPoint(c + cellWidth + 2, t + rowHeight - 3))};
}

IndicatorZone indicatorZoneAt(QPoint p, int gridWidth, int gridHeight)
{
    // On a 400 × 300 grid the zones are x 382 to 397, with y 3 to 18 for up and 282 to 297 for
    // down.
    if (!within(p.x(), gridWidth - 18, gridWidth - 3))
        return IndicatorZone::None;
    if (within(p.y(), 3, 18))
        return IndicatorZone::Up;
    if (within(p.y(), gridHeight - 18, gridHeight - 3))
        return IndicatorZone::Down;
    return IndicatorZone::None;
}

QString browseCaption(const QString &address)
{
    const QString browse = QStringLiteral("浏览文件/目录(&L)...");
    const QString copy = QStringLiteral("复制网址(&B)...");
    // A path: it holds a folder separator and none of the marks of a shell place or a command.
    const bool pathLike = address.contains(u'\\') || address.startsWith(u'/') || address.startsWith(QStringLiteral("~/"));
    if (pathLike && !address.contains(u'}') && !address.contains(QStringLiteral("::{")) && !address.contains(u','))
        return browse;
    const bool web = address.startsWith(QStringLiteral("http://")) || address.startsWith(QStringLiteral("https://"));
    // The scheme itself holds a slash, so for http and https a dot decides; any address starting
    // with www takes the copy caption.
    if ((web && address.contains(u'.') && address.contains(u'/')) || address.startsWith(QStringLiteral("www")))
        return copy;
    // Every other address, shell places and commands included, keeps the browse caption.
    return browse;
}
