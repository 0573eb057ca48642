/*
 * Implements the shared drawing helpers: builders for rounded, elliptic and polygon paths,
 * two-stop gradients, a clearing cut, a bordered fill, and the program mark drawn on a Grid.
 */
#include "assets/art.h"

#include "assets/grid.h"

#include <QPainter>

#include <algorithm>

namespace art {

QPainterPath rounded(const QRectF &r, double radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath ellipse(const QRectF &r)
{
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon leaves the subpath open unless the last point repeats the first; closing it lets
    // strokes of these shapes join all the way round.
    path.closeSubpath();
    return path;
}

QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QLinearGradient diagonal(const QRectF &r, const QColor &from, const QColor &to)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

void cut(QPainter &p, const QPainterPath &shape, double margin)
{
    p.save();
    // Clear mode wipes to transparent whatever it touches. The stroke, twice the margin wide,
    // reaches one margin beyond the outline, and the fill clears the inside.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.strokePath(shape, QPen(Qt::black, 2 * margin, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(shape, Qt::black);
    // Restoring brings back the caller's composition mode, so later fills blend normally.
    p.restore();
}

void bordered(QPainter &p, const QRectF &r, double radius, double width, const QBrush &border,
              const QBrush &fill)
{
    p.fillPath(rounded(r, radius), border);
    // The inner radius shrinks by the border width so the inner curve follows the outer one; it is
    // clamped at zero when the border is thicker than the radius, e.g. radius 1.5 with width 2.
    p.fillPath(rounded(r.adjusted(width, width, -width, -width), std::max(0.0, radius - width)),
               fill);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

void drawApp(QPainter &p, const Grid &g)
{
    const QRectF tile = g.box({0, 0, 16, 16}, {1, 1, 31, 31});
    p.fillPath(rounded(tile, g.pick(3.5, 8)), diagonal(tile, kTeal, kBlue));
    const Edges small[] = {{3, 3, 7, 7}, {9, 3, 13, 7}, {3, 9, 7, 13}, {9, 9, 13, 13}};
    const Edges large[] = {{7, 7, 15, 15}, {18, 6, 26, 14}, {7, 17, 15, 25}, {17, 17, 25, 25}};
    for (int i = 0; i < 4; ++i) {
        const QRectF r = g.box(small[i], large[i]);
        const double radius = g.pick(1, 2);
        // Only the second square, the top-right one, is the lifted amber tile; above 16 px it gets
        // a translucent ink shadow one unit below.
        if (i == 1) {
            if (!g.small())
                p.fillPath(rounded(r.translated(0, g.at(1)), radius), withAlpha(kInk, 70));
            p.fillPath(rounded(r, radius), vertical(r, kAmberLight, kAmber));
            if (g.size() >= 32) {
                // A small launch arrow on the lifted tile.
                p.setPen(QPen(kPaper, g.unit(1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
                const QPointF a = r.bottomLeft() + g.point(2.5, -2.5);
                const QPointF b = r.topRight() + g.point(-2.5, 2.5);
                p.drawLine(a, b);
                p.drawPolyline(QPolygonF({b + g.point(-3, 0), b, b + g.point(0, 3)}));
                p.setPen(Qt::NoPen);
            }
        } else {
            p.fillPath(rounded(r, radius), withAlpha(kPaper, 235));
        }
    }
}

} // namespace art
