// Draws the icons the program ships in tub/ and writes them as .ico files.
//
//   kandrelo_draw_icons <tub folder> [--sheet <png>]
//
// Every icon is drawn with QPainter at 16, 24, 32, 48 and 64 pixels. The larger sizes share one
// design on a 32-unit square whose edges are rounded to whole pixels at the size drawn; the
// 16-pixel size has its own simpler geometry on the pixel grid, so it stays crisp. The program
// folder's other files (the user's data in sjk/, icons the user imported into tub/lbtb/) are
// never touched: only the files named below are written, each atomically.

#include "assets/art.h"
#include "assets/grid.h"

#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace art;

// ---- Bottom bar -----------------------------------------------------------------------------

void drawMenu(QPainter &p, const Grid &g)
{
    // Each g.box call takes edge sets as left, top, right, bottom: the first serves the 16-pixel
    // image in pixels, the second the 32-unit design of the larger sizes.
    const QRectF tile = g.box({1, 1, 15, 15}, {2, 2, 30, 30});
    p.fillPath(rounded(tile, g.pick(3, 7)), vertical(tile, kBlueLight, kBlue));
    // The three bars step 4 px apart at 16 px and 6 units apart above; a radius of half the height
    // rounds their ends fully.
    for (int i = 0; i < 3; ++i) {
        const QRectF bar =
            g.box({4.0, 3.0 + 4 * i, 12.0, 5.0 + 4 * i}, {10.0, 8.0 + 6 * i, 22.0, 11.0 + 6 * i});
        p.fillPath(rounded(bar, bar.height() / 2), kPaper);
    }
}

void drawCategories(QPainter &p, const Grid &g)
{
    const QRectF back = g.box({4, 1, 12, 6}, {8, 2, 24, 12});
    const QRectF middle = g.box({2, 3, 14, 9}, {5, 7, 27, 17});
    const QRectF front = g.box({1, 6, 15, 15}, {2, 13, 30, 29});
    p.fillPath(rounded(back, g.pick(1.5, 3)), kTealLight);
    // Each card clears its outline plus g.gap() before it is filled, so a transparent seam parts
    // it from the card behind.
    cut(p, rounded(middle, g.pick(1.5, 3)), g.gap());
    p.fillPath(rounded(middle, g.pick(1.5, 3)), vertical(middle, kMint, kTeal));
    cut(p, rounded(front, g.pick(2, 4)), g.gap());
    p.fillPath(rounded(front, g.pick(2, 4)), vertical(front, kBlueLight, kBlue));
    // The dot and label come after the front card, so no cut clears them.
    const QRectF dot = g.box({3, 9, 6, 12}, {6, 17.5, 13, 24.5});
    p.fillPath(ellipse(dot), vertical(dot, kAmberLight, kAmber));
    const QRectF label = g.box({7, 10, 13, 11}, {15, 19.5, 25, 22.5});
    // At 16 px the label is a one-pixel bar with square corners; above, its ends are fully round.
    p.fillPath(rounded(label, g.small() ? 0 : label.height() / 2), kPaper);
}

void drawPlusBadge(QPainter &p, const Grid &g, const QRectF &circle)
{
    // The badge clears its circle plus a gap first, so it stands apart from the window it
    // overlaps.
    cut(p, ellipse(circle), g.gap());
    p.fillPath(ellipse(circle), vertical(circle, kAmberLight, kAmber));
    const QPointF c = circle.center();
    // The arm half-length is 2.5 px at 16 px, else 30% of the circle's width rounded; e.g. a
    // circle 14 px wide gives round(4.2) = 4.
    const double half = g.small() ? 2.5 : std::round(circle.width() * 0.3);
    // The bars are one pixel thick at 16 px, else twice round(size/32) with a floor of one: 24 and
    // 32 px give 2, while 48 px (round 1.5 = 2) and 64 px give 4.
    const double thick = g.small() ? 1 : 2 * std::max(1.0, std::round(g.size() / 32.0));
    // The two bars are centred on the circle by stepping back half their length and half their
    // thickness.
    p.fillRect(QRectF(c.x() - half, c.y() - thick / 2, 2 * half, thick), kPaper);
    p.fillRect(QRectF(c.x() - thick / 2, c.y() - half, thick, 2 * half), kPaper);
}

void drawAddSection(QPainter &p, const Grid &g)
{
    // A window whose tab strip holds the current tab and a second, paler one.
    const QRectF tab = g.box({1, 1, 7, 5}, {2, 3, 13, 10});
    const QRectF other = g.box({8, 2, 12, 5}, {14, 5, 23, 10});
    const QRectF window = g.box({1, 3, 15, 14}, {2, 8, 29, 28});
    const double border = g.line();
    p.fillPath(rounded(tab, g.pick(1.5, 2.5)), kBlue);
    p.fillPath(rounded(other, g.pick(1, 2)), kBlueLight);
    // The border is an outer fill with the paper gradient filled inside it; the header band drawn
    // next covers the top border and part of that fill.
    bordered(p, window, g.pick(1.5, 3), border, kBlue, vertical(window, kPaper, kPaperShade));
    // The header line under the tab strip.
    p.fillRect(QRectF(window.left(), window.top(), window.width(), 2 * border), kBlue);
    // The badge is drawn last, so its cut clears a gap into the window's lower-right corner.
    drawPlusBadge(p, g, g.box({7, 7, 16, 16}, {17, 17, 31, 31}));
}

void drawSectionOrder(QPainter &p, const Grid &g)
{
    for (int i = 0; i < 3; ++i) {
        // The bars sit 4 px apart at 16 px and 8 units apart above.
        const QRectF bar =
            g.box({1.0, 3.0 + 4 * i, 8.0, 5.0 + 4 * i}, {3.0, 6.0 + 8 * i, 17.0, 10.0 + 8 * i});
        p.fillPath(rounded(bar, bar.height() / 2), vertical(bar, kBlueLight, kBlue));
    }
    QPainterPath arrow;
    // The double arrow is two triangles and a shaft; at 16 px the shaft runs from y 5 to 11,
    // overlapping both heads, whose bases lie at 5.5 and 10.5.
    if (g.small()) {
        arrow.addPath(polygon({{12, 0.5}, {15.5, 5.5}, {8.5, 5.5}}));
        arrow.addRect(QRectF(11, 5, 2, 6));
        arrow.addPath(polygon({{12, 15.5}, {15.5, 10.5}, {8.5, 10.5}}));
    } else {
        const double cx = g.at(24), half = g.at(2);
        arrow.addPath(polygon({g.point(24, 2.5), g.point(30.5, 10), g.point(17.5, 10)}));
        arrow.addRect(QRectF(QPointF(cx - half, g.unit(9.5)), QPointF(cx + half, g.unit(22.5))));
        arrow.addPath(polygon({g.point(24, 29.5), g.point(30.5, 22), g.point(17.5, 22)}));
    }
    // Winding fill keeps the overlapping shaft and heads solid where odd-even filling would punch
    // the overlaps out.
    arrow.setFillRule(Qt::WindingFill);
    const QRectF bounds = arrow.boundingRect();
    p.fillPath(arrow, vertical(bounds, kAmberLight, kAmber));
    // Above 16 px the outline is also stroked one unit wide with round joins, which rounds the
    // tips; the stroke uses the fill's own gradient, so it shows no separate line.
    if (!g.small())
        p.strokePath(arrow, QPen(QBrush(vertical(bounds, kAmberLight, kAmber)), g.unit(1),
                                 Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// ---- Shortcut and category icons ------------------------------------------------------------

void drawGlobe(QPainter &p, const Grid &g)
{
    // At 16 px the globe is 15 px wide so its centre lines fall on whole pixels.
    const QRectF ball = g.box({0, 0, 15, 15}, {2, 2, 30, 30});
    // The centre and radius place the grid lines; at 32 px the ball is 28 wide, so the radius is
    // 14.
    const QPointF c = ball.center();
    const double r = ball.width() / 2;
    p.fillPath(ellipse(ball), diagonal(ball, kMint, kBlue));

    p.save();
    // The grid lines are clipped to the ball, so they can run edge to edge without leaving the
    // circle.
    p.setClipPath(ellipse(ball));
    const double w = g.line();
    const QPen pen(withAlpha(kPaper, 215), w);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(c.x(), ball.top()), QPointF(c.x(), ball.bottom()));
    p.drawLine(QPointF(ball.left(), c.y()), QPointF(ball.right(), c.y()));
    // The latitudes sit 4 px from the equator at 16 px, else half the radius rounded; a radius of
    // 14 gives 7.
    const double latitude = g.small() ? 4 : std::round(r / 2);
    p.drawLine(QPointF(ball.left(), c.y() - latitude), QPointF(ball.right(), c.y() - latitude));
    p.drawLine(QPointF(ball.left(), c.y() + latitude), QPointF(ball.right(), c.y() + latitude));
    const double meridian = g.small() ? 4 : std::round(r / 2);
    // The meridian ellipse reaches one line width past the ball's top and bottom, so its ends fall
    // outside the clip and only its curved sides show.
    p.drawEllipse(QRectF(c.x() - meridian, ball.top() - w, 2 * meridian, ball.height() + 2 * w));
    p.restore();

    // A soft rim keeps the edge defined on pale backgrounds.
    p.setPen(QPen(withAlpha(kBlueDeep, 110), 1));
    // Inset by half a pixel, the one-pixel pen covers whole pixels just inside the ball's edge.
    p.drawEllipse(ball.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
}

void drawFolderShape(QPainter &p, const Grid &g, const QColor &back, const QColor &frontTop,
                     const QColor &frontBottom, bool papers)
{
    const QRectF tab = g.box({1, 2, 7, 5}, {2, 4, 13, 10});
    const QRectF body = g.box({1, 3, 15, 14}, {2, 6, 30, 28});
    // The tab and the back panel are united and filled as one outline.
    p.fillPath(rounded(tab, g.pick(1, 2)).united(rounded(body, g.pick(1.5, 2.5))), back);

    // With papers the sheet starts higher, at 2 px or 5 units, so its ruled lines show above the
    // front flap, which starts at 6 px or 12 units.
    const QRectF sheet =
        papers ? g.box({3, 2, 13, 8}, {5, 5, 27, 20}) : g.box({3, 4, 13, 8}, {5, 8, 27, 20});
    p.fillPath(rounded(sheet, g.pick(0.5, 1)), kPaper);
    if (papers) {
        const QColor ink = withAlpha(kBlue, 200);
        if (g.small()) {
            p.fillRect(QRectF(5, 3, 6, 1), ink);
            p.fillRect(QRectF(5, 5, 6, 1), ink);
        } else {
            for (int i = 0; i < 2; ++i)
                p.fillRect(g.box({8.0, 8.0 + 3 * i, i == 1 ? 18.0 : 24.0, 9.5 + 3 * i}), ink);
        }
    }

    const QRectF front = g.box({1, 6, 15, 14}, {2, 12, 30, 28});
    const double radius = g.pick(1.5, 2.5);
    // The front flap clears a margin of half a unit above 16 px, parting it from the sheet behind;
    // at 16 px the margin is 0 and only its own area is cleared.
    cut(p, rounded(front, radius), g.small() ? 0 : g.unit(0.5));
    // A lighter fill under the gradient, which is shifted down one pixel, leaves a one-pixel
    // highlight along the flap's top.
    p.fillPath(rounded(front, radius), frontTop.lighter(112));
    p.fillPath(rounded(front.adjusted(0, 1, 0, 0), radius), vertical(front, frontTop, frontBottom));
}

void drawFolder(QPainter &p, const Grid &g)
{
    drawFolderShape(p, g, kAmberDeep, kAmberLight, kAmber, false);
}

void drawDocumentsFolder(QPainter &p, const Grid &g)
{
    drawFolderShape(p, g, kBlueDeep, kBlueLight, kBlue, true);
}

void drawTrash(QPainter &p, const Grid &g)
{
    const QRectF handle = g.box({6, 1, 10, 4}, {12, 3, 20, 9});
    const QRectF hole = g.box({7, 2, 9, 4}, {14, 5, 18, 9});
    // The hole is subtracted from the handle, so whatever lies behind shows through it.
    p.fillPath(rounded(handle, g.pick(1, 2)).subtracted(rounded(hole, g.pick(0, 1))), kSlateDeep);
    const QRectF lid = g.box({2, 3, 14, 5}, {4, 7, 28, 10});
    p.fillPath(rounded(lid, g.pick(0.5, 1.5)), vertical(lid, kSlate, kSlateDeep));

    QPainterPath body;
    if (g.small()) {
        // At 16 px the can is a plain trapezoid; above, its lower corners are rounded with
        // quadratic curves 2 units tall.
        body = polygon({{3, 6}, {13, 6}, {12, 15}, {4, 15}});
    } else {
        const double top = g.at(11), bottom = g.at(29);
        body.moveTo(g.at(6), top);
        body.lineTo(g.at(26), top);
        body.lineTo(g.unit(24.4), bottom - g.unit(2));
        body.quadTo(g.unit(24.2), bottom, g.unit(22.4), bottom);
        body.lineTo(g.unit(9.6), bottom);
        body.quadTo(g.unit(7.8), bottom, g.unit(7.6), bottom - g.unit(2));
        body.closeSubpath();
    }
    const QRectF bounds = body.boundingRect();
    p.fillPath(body, vertical(bounds, kSlateLight, kSlateLight.darker(118)));
    const QColor rib = withAlpha(kSlateDeep, 190);
    if (g.small()) {
        p.fillRect(QRectF(6, 8, 1, 5), rib);
        p.fillRect(QRectF(9, 8, 1, 5), rib);
    } else {
        for (double x : {11.0, 16.0, 21.0}) {
            // The ribs are centred on 11, 16 and 21 units, one line width wide, and run from 14 to
            // 26 units down.
            const QRectF r(QPointF(g.at(x) - g.line() / 2, g.at(14)),
                           QPointF(g.at(x) + g.line() / 2, g.at(26)));
            p.fillPath(rounded(r, g.line() / 2), rib);
        }
    }
}

void drawMonitor(QPainter &p, const Grid &g)
{
    const QRectF bezel = g.box({0, 2, 16, 12}, {2, 4, 30, 23});
    const QRectF screen = g.box({1, 3, 15, 11}, {4, 6, 28, 21});
    p.fillPath(rounded(bezel, g.pick(1.5, 2.5)), vertical(bezel, kInkLight, kInk));
    // The screen is a plain rectangle inside the rounded bezel, whose colour shows round it as a
    // frame.
    p.fillRect(screen, vertical(screen, kSky, kBlue));
    if (g.small()) {
        p.fillRect(QRectF(3, 5, 2, 2), kAmber);
        p.fillRect(QRectF(3, 8, 2, 1), withAlpha(kPaper, 200));
    } else {
        // Above 16 px the screen holds three small tiles; the 16-pixel image gets two pixel marks
        // instead.
        const QRectF icon = g.box({7, 9, 11, 13});
        p.fillPath(rounded(icon, g.unit(1)), vertical(icon, kAmberLight, kAmber));
        const QRectF icon2 = g.box({7, 15, 11, 19});
        p.fillPath(rounded(icon2, g.unit(1)), withAlpha(kPaper, 210));
        const QRectF icon3 = g.box({13, 9, 17, 13});
        p.fillPath(rounded(icon3, g.unit(1)), withAlpha(kMint, 230));
    }
    const QRectF stand = g.box({7, 12, 9, 14}, {13, 23, 19, 27});
    p.fillRect(stand, vertical(stand, kSlateDeep, kSlate));
    const QRectF base = g.box({4, 14, 12, 15}, {8, 27, 24, 29});
    p.fillPath(rounded(base, g.pick(0.5, 1)), kSlateDeep);
}

void drawDocument(QPainter &p, const Grid &g)
{
    const QRectF page = g.box({3, 1, 13, 15}, {6, 2, 26, 30});
    const double fold = g.small() ? 4 : g.at(7);
    // The outline is a page with its top-right corner cut f along both edges: five points,
    // clockwise from the top-left.
    const auto sheet = [&](const QRectF &r, double f) {
        return polygon({r.topLeft(),
                        {r.right() - f, r.top()},
                        {r.right(), r.top() + f},
                        r.bottomRight(),
                        r.bottomLeft()});
    };
    // The slate outline is the one-pixel gap between the page and its inset copy. The inset fold
    // is shortened by b/2 so that its diagonal lies 1.5/√2 ≈ 1.06 px inside, like the straight
    // sides; with the full fold it would lie 2/√2 ≈ 1.41 px inside.
    const double b = 1;
    p.fillPath(sheet(page, fold), kSlate);
    p.fillPath(sheet(page.adjusted(b, b, -b, -b), fold - b / 2),
               vertical(page, kPaper, kPaperShade));
    // A right triangle filling the cut corner shows the flap folded over.
    p.fillPath(polygon({{page.right() - fold, page.top()},
                        {page.right() - fold, page.top() + fold},
                        {page.right(), page.top() + fold}}),
               kSlateLight);
    const QColor ink = withAlpha(kBlue, 210);
    if (g.small()) {
        // At 16 px there is one amber line above three ink lines, the last of them shorter.
        p.fillRect(QRectF(5, 6, 4, 1), kAmber);
        p.fillRect(QRectF(5, 8, 6, 1), ink);
        p.fillRect(QRectF(5, 10, 6, 1), ink);
        p.fillRect(QRectF(5, 12, 4, 1), ink);
    } else {
        p.fillRect(g.box({10, 11, 17, 13}), kAmber);
        p.fillRect(g.box({10, 15, 22, 17}), ink);
        p.fillRect(g.box({10, 19, 22, 21}), ink);
        p.fillRect(g.box({10, 23, 18, 25}), ink);
    }
}

void drawMusic(QPainter &p, const Grid &g)
{
    QPainterPath notes;
    // The stems, beam and heads are added as separate overlapping subpaths; winding fill keeps
    // their overlaps solid.
    notes.setFillRule(Qt::WindingFill);
    if (g.small()) {
        notes.addRect(QRectF(6, 2, 8, 2));
        notes.addRect(QRectF(6, 2, 1, 10));
        notes.addRect(QRectF(13, 2, 1, 9));
        notes.addEllipse(QRectF(2, 10, 5, 4));
        notes.addEllipse(QRectF(9, 9, 5, 4));
    } else {
        // The beam is a parallelogram from 12 to 28 units across, 5.5 units tall, rising 3 units
        // to the right.
        notes.addPath(
            polygon({g.point(12, 6), g.point(28, 3), g.point(28, 8.5), g.point(12, 11.5)}));
        notes.addRect(QRectF(g.point(12, 7), g.point(14.2, 24)));
        notes.addRect(QRectF(g.point(25.8, 4), g.point(28, 21)));
        for (const QPointF &c : {QPointF(9, 24), QPointF(23, 21)}) {
            QTransform t;
            t.translate(g.unit(c.x()), g.unit(c.y()));
            // Each head is an ellipse 10.4 by 7.6 units, turned 22 degrees so it tilts up to the
            // right, then moved to the foot of its stem.
            t.rotate(-22);
            QPainterPath head;
            head.addEllipse(QPointF(0, 0), g.unit(5.2), g.unit(3.8));
            notes.addPath(t.map(head));
        }
    }
    p.fillPath(notes, vertical(notes.boundingRect(), kCoralLight, kCoral));
}

void drawPicture(QPainter &p, const Grid &g)
{
    const QRectF frame = g.box({0, 2, 16, 14}, {2, 5, 30, 27});
    const double b = g.small() ? 1 : g.line();
    const QRectF inner = frame.adjusted(b, b, -b, -b);
    p.fillPath(rounded(frame, g.pick(1.5, 3)), kSlate);
    p.fillPath(rounded(inner, g.pick(0.5, 2)), vertical(inner, kSky, kBlueLight));
    p.save();
    // The sun and hills are clipped to the inner rounded rectangle, so the hills can overshoot to
    // 28 units without covering the frame.
    p.setClipPath(rounded(inner, g.pick(0.5, 2)));
    const QRectF sun = g.box({10, 4, 13, 7}, {19, 9, 25, 15});
    p.fillPath(ellipse(sun), vertical(sun, kAmberLight, kAmber));
    const QPainterPath far =
        g.small() ? polygon({{1, 14}, {1, 10}, {5, 6}, {9, 10}, {11, 8}, {15, 12}, {15, 14}})
                  : polygon({g.point(3, 28), g.point(3, 20), g.point(11, 12), g.point(18, 19),
                             g.point(22, 15.5), g.point(29, 22), g.point(29, 28)});
    p.fillPath(far, vertical(far.boundingRect(), kMint, kTeal));
    const QPainterPath near =
        g.small() ? polygon({{1, 14}, {1, 12}, {4, 10}, {9, 14}})
                  : polygon({g.point(3, 28), g.point(3, 23), g.point(9, 19), g.point(17, 28)});
    p.fillPath(near, kTealDeep);
    p.restore();
}

void drawGamepad(QPainter &p, const Grid &g)
{
    QPainterPath body;
    if (g.small()) {
        // The body is a rounded bar united with two circles for the grips, so the whole outline
        // takes one gradient.
        body = rounded(QRectF(0, 4, 16, 7), 3)
                   .united(ellipse(QRectF(0.5, 7.5, 6, 6)))
                   .united(ellipse(QRectF(9.5, 7.5, 6, 6)));
    } else {
        body = rounded(g.box({3, 9, 29, 21}), g.unit(6))
                   .united(ellipse(QRectF(g.point(3.5, 14.5), g.point(14.5, 25.5))))
                   .united(ellipse(QRectF(g.point(17.5, 14.5), g.point(28.5, 25.5))));
    }
    p.fillPath(body, vertical(body.boundingRect(), kInkLight.lighter(125), kInk));
    if (g.small()) {
        // At 16 px there is a cross of two one-pixel bars on the left and two small buttons on the
        // right.
        p.fillRect(QRectF(2, 7, 5, 1), kPaper);
        p.fillRect(QRectF(4, 5, 1, 5), kPaper);
        p.fillPath(ellipse(QRectF(10, 5, 2, 2)), kAmberLight);
        p.fillPath(ellipse(QRectF(12, 7, 2, 2)), kMint);
    } else {
        p.fillPath(rounded(g.box({6, 14, 13, 16}), g.unit(0.6)), kPaper);
        p.fillPath(rounded(g.box({8.5, 11.5, 10.5, 18.5}), g.unit(0.6)), kPaper);
        p.fillPath(ellipse(QRectF(g.point(19.5, 11.5), g.point(23, 15))), kAmberLight);
        p.fillPath(ellipse(QRectF(g.point(23, 15), g.point(26.5, 18.5))), kMint);
    }
}

void drawTools(QPainter &p, const Grid &g)
{
    // At 16 px the wrench stands alone and larger; the screwdriver would only blur it.
    const double k = g.small() ? 0.58 : g.unit(1);
    // k is the painter's scale: 0.58 per unit at 16 px, else one grid unit. The tools are drawn
    // around the origin after the translate to the image centre.
    p.save();
    p.translate(g.small() ? QPointF(8, 8) : g.point(16, 16));
    p.scale(k, k);

    if (!g.small()) {
        // A screwdriver behind, leaning the other way.
        p.save();
        // The rotation of -45 degrees leans the screwdriver against the wrench's +45; save and
        // restore keep that turn to it alone.
        p.rotate(-45);
        QPainterPath shaft = rounded(QRectF(-1.6, -14.5, 3.2, 15), 1.2);
        p.fillPath(shaft, kSlateDeep);
        const QRectF grip(-3, 0, 6, 13);
        p.fillPath(rounded(grip, 2.5), vertical(grip, kAmberLight, kAmber));
        p.restore();
    }

    p.rotate(45);
    QPainterPath wrench;
    // The head is a circle 13 wide centred 8 above the origin, joined to a handle bar that runs
    // down to 14.
    wrench.addEllipse(QPointF(0, -8), 6.5, 6.5);
    wrench.addPath(rounded(QRectF(-2.8, -6, 5.6, 20), 2.8));
    wrench.setFillRule(Qt::WindingFill);
    // Simplifying merges the circle and the bar into one outline before the jaw is subtracted.
    wrench = wrench.simplified();
    // The jaw slot runs from -17 to -7.5, past the head's top at -14.5, so it opens the ring.
    wrench = wrench.subtracted(rounded(QRectF(-2.4, -17, 4.8, 9.5), 1));
    // The margin is in the painter's scaled units: at 16 px, 2 × 0.58 ≈ 1.2 px; above, 1.5 units
    // parts the wrench from the screwdriver beneath it.
    cut(p, wrench, g.small() ? 2 : 1.5);
    p.fillPath(wrench, vertical(wrench.boundingRect(), kSlateLight, kSlate));
    p.restore();
}

void drawMail(QPainter &p, const Grid &g)
{
    const QRectF body = g.box({0, 3, 16, 13}, {2, 7, 30, 25});
    p.fillPath(rounded(body, g.pick(1.5, 2.5)), vertical(body, kBlueLight, kBlue));
    p.save();
    p.setClipPath(rounded(body, g.pick(1.5, 2.5)));
    // The pen is 1 px wide at 16 px, else 1.5 units.
    const double w = g.small() ? 1 : g.unit(1.5);
    p.setPen(QPen(withAlpha(kPaper, 110), w));
    // Two faint lines run from the bottom corners to the centre, lowered one unit above 16 px, and
    // are clipped to the body.
    p.drawLine(body.bottomLeft(), body.center() + QPointF(0, g.pick(0, 1)));
    p.drawLine(body.bottomRight(), body.center() + QPointF(0, g.pick(0, 1)));
    p.setPen(Qt::NoPen);
    // The flap's point reaches 60% of the way down the body.
    const QPainterPath flap =
        polygon({body.topLeft(), body.topRight(),
                 QPointF(body.center().x(), body.top() + body.height() * 0.6)});
    p.fillPath(flap, vertical(flap.boundingRect(), kSky, kBlueLight));
    // The flap outline uses a pen 80% as wide as the lower lines.
    p.setPen(QPen(withAlpha(kBlueDeep, 150), w * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    p.restore();
    p.setPen(Qt::NoPen);
}

// There are ten vertices, alternating between the outer and inner radius 36 degrees apart,
// starting at -90 degrees, which in y-down coordinates is straight above the centre.
QPainterPath star(QPointF centre, double outer, double inner)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        points << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

void drawStar(QPainter &p, const Grid &g)
{
    // At 16 px the centre sits 8.6 down: the top point is at 0.8, and the lower points fall at 8.6
    // + 7.8 × sin 54° ≈ 14.9, so the star fits inside the 16 px image.
    const QPainterPath shape =
        g.small() ? star({8, 8.6}, 7.8, 3.4) : star(g.point(16, 17), g.unit(13.5), g.unit(6));
    const QLinearGradient fill = vertical(shape.boundingRect(), kAmberLight, kAmber);
    p.fillPath(shape, fill);
    // Above 16 px, stroking in the fill's own gradient rounds the points.
    if (!g.small())
        p.strokePath(shape,
                     QPen(QBrush(fill), g.unit(1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawCode(QPainter &p, const Grid &g)
{
    const QRectF tile = g.box({0, 2, 16, 14}, {2, 4, 30, 28});
    p.fillPath(rounded(tile, g.pick(2.5, 4)), vertical(tile, kInkLight, kInk));
    // The pen is 1.3 px wide at 16 px, else 2.4 units; the amber slash uses its own narrower pen.
    const double w = g.small() ? 1.3 : g.unit(2.4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMint, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (g.small()) {
        // Two mint chevrons face apart, with an amber slash between them.
        p.drawPolyline(QPolygonF({{5, 5}, {2.5, 8}, {5, 11}}));
        p.drawPolyline(QPolygonF({{11, 5}, {13.5, 8}, {11, 11}}));
        p.setPen(QPen(kAmberLight, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 5), QPointF(7, 11));
    } else {
        p.drawPolyline(QPolygonF({g.point(11.5, 10.5), g.point(6.5, 16), g.point(11.5, 21.5)}));
        p.drawPolyline(QPolygonF({g.point(20.5, 10.5), g.point(25.5, 16), g.point(20.5, 21.5)}));
        p.setPen(QPen(kAmberLight, g.unit(2.2), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(g.point(17.8, 10), g.point(14.2, 22));
    }
    p.setPen(Qt::NoPen);
}

// A terminal window: a title band over a dark screen with a prompt and a cursor.
void drawTerminal(QPainter &p, const Grid &g)
{
    const QRectF frame = g.box({0, 2, 16, 14}, {2, 4, 30, 28});
    const double radius = g.pick(1.5, 3);
    p.fillPath(rounded(frame, radius), vertical(frame, kSlateLight, kSlate));
    const QRectF screen = g.box({1, 5, 15, 13}, {4, 10, 28, 26});
    p.fillPath(rounded(screen, g.pick(0.5, 1.5)), vertical(screen, kInkLight, kInk));
    // At 16 px the title band gets two one-pixel dots; above, it gets three circles 2.4 units wide
    // at 6, 9.5 and 13 units.
    if (g.small()) {
        p.fillRect(QRectF(2, 3, 1, 1), kCoral);
        p.fillRect(QRectF(4, 3, 1, 1), kAmber);
        p.setPen(QPen(kMint, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // A chevron prompt and a paper bar as the cursor sit on the dark screen.
        p.drawPolyline(QPolygonF({{3.5, 7}, {6, 9}, {3.5, 11}}));
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(7.5, 10.5, 4, 1), kPaper);
    } else {
        for (const auto &[x, colour] :
             {std::pair(6.0, kCoral), std::pair(9.5, kAmber), std::pair(13.0, kMint)})
            p.fillPath(ellipse(QRectF(g.point(x - 1.2, 5.8), g.point(x + 1.2, 8.2))), colour);
        p.setPen(QPen(kMint, g.unit(2.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({g.point(8, 14), g.point(12.5, 18), g.point(8, 22)}));
        p.setPen(Qt::NoPen);
        p.fillPath(rounded(g.box({15, 20.5, 22, 22.5}), g.unit(0.8)), kPaper);
    }
}

void drawVideo(QPainter &p, const Grid &g)
{
    const QRectF tile = g.box({0, 3, 16, 13}, {2, 6, 30, 26});
    p.fillPath(rounded(tile, g.pick(2.5, 5)), vertical(tile, kMint, kTealDeep));
    const QPainterPath play =
        g.small() ? polygon({{6, 5}, {6, 11}, {11, 8}})
                  : polygon({g.point(13, 10.5), g.point(13, 21.5), g.point(22, 16)});
    p.fillPath(play, kPaper);
    // The stroke, 1.5 units wide, grows the triangle by 0.75 units all round and rounds its
    // corners.
    if (!g.small())
        p.strokePath(play, QPen(kPaper, g.unit(1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// ---- Files ----------------------------------------------------------------------------------

using DrawFunction = void (*)(QPainter &, const Grid &);

// One file to write: where it goes, the size that leads the file, and the function that draws it
// at every size.
struct IconFile
{
    const char16_t *path; // relative to tub/
    int firstSize;        // the image a plain QImage load of the file gets
    DrawFunction draw;
};

// The bottom-bar button under the menu button shows 32 px, the three smaller buttons 24 px;
// shortcut icons are 32 px and category icons 16 px. Each file holds all four sizes, the size
// meant for its place first.
const IconFile kIcons[] = {
    {u"菜单.ico", 32, drawMenu},
    {u"类别.ico", 24, drawCategories},
    {u"添加栏目.ico", 24, drawAddSection},
    {u"栏目排序.ico", 24, drawSectionOrder},
    {u"url.ico", 32, drawGlobe},
    {u"MyDocument32.ico", 32, drawDocumentsFolder},
    {u"Recycle.ico", 32, drawTrash},
    {u"Folder.ico", 32, drawFolder},
    {u"kandrelo.ico", 32, drawApp},
    {u"computer.ico", 32, drawMonitor},
    {u"mail.ico", 32, drawMail},
    {u"terminal.ico", 32, drawTerminal},
    {u"lbtb/desk.ico", 16, drawMonitor},
    {u"lbtb/MyDocument.ico", 16, drawDocument},
    {u"lbtb/inetcpl.ico", 16, drawGlobe},
    {u"lbtb/Folder.ico", 16, drawFolder},
    {u"lbtb/music.ico", 16, drawMusic},
    {u"lbtb/picture.ico", 16, drawPicture},
    {u"lbtb/game.ico", 16, drawGamepad},
    {u"lbtb/tools.ico", 16, drawTools},
    {u"lbtb/mail.ico", 16, drawMail},
    {u"lbtb/star.ico", 16, drawStar},
    {u"lbtb/code.ico", 16, drawCode},
    {u"lbtb/video.ico", 16, drawVideo},
};

// Every file gets one image for each size listed here, five in all.
constexpr int kSizes[] = {16, 24, 32, 48, 64};

QImage render(DrawFunction draw, int size)
{
    // The image starts fully transparent, so cleared and unpainted pixels keep alpha 0, which
    // iconImage turns into mask bits.
    QImage art(size, size, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        // The painter is scoped so that it ends before the image is copied or returned.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The pen starts off, so fills draw without an outline unless a draw function sets a pen.
        draw(p, Grid(size));
    }
    // Images below 24 px, which here means only the 16-pixel one, are returned without a shadow.
    if (size < 24)
        return art;

    // A soft shadow under the larger sizes lifts the shape off pale backgrounds.
    QImage shadow = art;
    {
        QPainter p(&shadow);
        // SourceIn keeps the art's alpha and replaces every colour with a dark blue, giving a
        // silhouette of the shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shadow.rect(), QColor(0x10, 0x20, 0x38));
    }
    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The drop is size/32 rounded, with a floor of 1: 24 and 32 px drop 1, while 48 and 64 px drop
    // 2.
    const int drop = std::max(1, int(std::lround(size / 32.0)));
    // Two passes, 20% at the drop and 8% one pixel lower, give a two-step soft edge; the art then
    // goes on top at full opacity.
    p.setOpacity(0.20);
    p.drawImage(0, drop, shadow);
    p.setOpacity(0.08);
    p.drawImage(0, drop + 1, shadow);
    p.setOpacity(1);
    p.drawImage(0, 0, art);
    return out;
}

// One image of an .ico file: a 32-bit BMP without its file header, twice as high as the image
// to hold the 1-bit AND mask after the colours. Rows run bottom to top.
QByteArray iconImage(const QImage &source)
{
    // The ICO colour data is straight, not premultiplied, so the image is converted to plain ARGB
    // first.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // A mask row holds one bit per pixel, padded to 4 bytes: 16 px gives (16+31)/32 × 4 = 4 bytes,
    // and 48 px gives 8.
    const int maskStride = (w + 31) / 32 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The 40-byte BITMAPINFOHEADER holds the width, the doubled height, one plane, 32 bits, no
    // compression, and the size of the colours plus the mask; the resolution and palette fields
    // are zero.
    out << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    // Colour rows go bottom row first, and each pixel is written as blue, green, red, alpha.
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
                << quint8(qAlpha(line[x]));
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // Only fully transparent pixels set a mask bit, with the leftmost pixel in the highest
            // bit; e.g. x 9 sets 0x40 in byte 1.
            if (qAlpha(line[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out.writeRawData(mask.constData(), int(mask.size()));
    }
    return bytes;
}

QByteArray icoFile(const std::vector<QImage> &images)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The ICONDIR header is reserved 0, type 1 for icons, then the image count.
    out << quint16(0) << quint16(1) << quint16(images.size());
    std::vector<QByteArray> bodies;
    // The bodies start after the 6-byte header and one 16-byte entry per image: with five images,
    // the first body is at 86.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QImage &image : images) {
        bodies.push_back(iconImage(image));
        // Each entry holds the width and height as one byte each, no palette, a reserved byte, one
        // plane, 32 bits, the body's size and its offset.
        out << quint8(image.width()) << quint8(image.height()) << quint8(0) << quint8(0)
            << quint16(1) << quint16(32) << quint32(bodies.back().size()) << quint32(offset);
        // The offsets accumulate so each entry points just past the previous body; the bodies are
        // then written in that same order.
        offset += quint32(bodies.back().size());
    }
    for (const QByteArray &body : bodies)
        out.writeRawData(body.constData(), int(body.size()));
    return bytes;
}

bool writeIcon(const QString &path, const IconFile &icon)
{
    // The size meant for the icon's place is rendered first, because a plain single-image load
    // takes the first image; the other sizes follow in kSizes order.
    std::vector<QImage> images{render(icon.draw, icon.firstSize)};
    for (int size : kSizes) {
        if (size != icon.firstSize)
            images.push_back(render(icon.draw, size));
    }
    // Folders such as lbtb/ are made as needed; mkpath also succeeds when they already exist.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed run leaves any
    // earlier icon at the path whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(icoFile(images));
    // commit returns false when writing failed, and the old file then stays in place.
    return file.commit();
}

// A contact sheet for looking at the icons as written: every file read back and shown at each
// size on a light and a dark ground, with the 16-pixel image enlarged.
bool writeSheet(const QString &tubDir, const QString &png)
{
    // Each panel fits 16, 24, 32 and 48 px images side by side with five 10 px gaps: 120 + 50 =
    // 170 px.
    const int labelWidth = 150, panel = 16 + 24 + 32 + 48 + 5 * 10, zoom = 4, rowHeight = 72;
    // The width is 150 for the labels, two panels of 170, the 64 px zoom, a 48 px double of a 24
    // px image, and 30 of gaps: 632 px.
    const int width = labelWidth + 2 * panel + 16 * zoom + 24 * 2 + 30;
    const int count = int(std::size(kIcons));
    QImage sheet(width, rowHeight * count, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xf4, 0xf6, 0xf9));
    QPainter p(&sheet);
    // The second panel is painted dark, so every size is seen on both a light and a dark ground.
    p.fillRect(QRect(labelWidth + panel, 0, panel, sheet.height()), QColor(0x2b, 0x2f, 0x36));
    for (int row = 0; row < count; ++row) {
        const QString path = tubDir + u'/' + QString::fromUtf16(kIcons[row].path);
        const int top = row * rowHeight;
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(QRect(8, top, labelWidth - 8, rowHeight), Qt::AlignVCenter,
                   QString::fromUtf16(kIcons[row].path));
        QImageReader reader(path);
        std::vector<QImage> images;
        for (int i = 0; i < reader.imageCount(); ++i) {
            reader.jumpToImage(i);
            images.push_back(reader.read());
        }
        // A file that reads back with no images fails the whole sheet.
        if (images.empty())
            return false;
        // The images are sorted by width because the file leads with the place's size; after
        // sorting, the smallest comes first for the zoom.
        std::sort(images.begin(), images.end(),
                  [](const QImage &a, const QImage &b) { return a.width() < b.width(); });
        for (int ground = 0; ground < 2; ++ground) {
            int x = labelWidth + ground * panel + 10;
            for (const QImage &image : images) {
                p.drawImage(x, top + (rowHeight - image.height()) / 2, image);
                x += image.width() + 10;
            }
        }
        const int x = labelWidth + 2 * panel + 10;
        const QImage &smallest = images.front();
        p.drawImage(QRect(x, top + (rowHeight - 16 * zoom) / 2, 16 * zoom, 16 * zoom), smallest);
        // The second-smallest image is drawn at twice its size beside the zoom; with a single
        // image, the index falls back to 0.
        const QImage &next = images[std::min<size_t>(1, images.size() - 1)];
        p.drawImage(QRect(x + 16 * zoom + 10, top + (rowHeight - 2 * next.height()) / 2,
                          2 * next.width(), 2 * next.height()),
                    next);
    }
    // The painter is ended before the save, so all drawing is in the image.
    p.end();
    return sheet.save(png);
}

} // namespace

// Writes every icon in kIcons under the tub folder, then, when asked, the contact sheet from the
// files just written.
int main(int argc, char *argv[])
{
    // Drawing into images needs no window system; only the sheet's labels need fonts.
    const bool sheet = argc == 4;
    // Four arguments are the program name, the folder, --sheet and the PNG path; the check below
    // still rejects a wrong third argument.
    std::unique_ptr<QCoreApplication> app;
    if (sheet)
        app = std::make_unique<QGuiApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // One argument, or three with --sheet in the middle, is accepted; anything else exits with
    // status 2.
    if (args.size() != 1 && !(args.size() == 3 && args[1] == u"--sheet")) {
        std::fprintf(stderr, "usage: kandrelo_draw_icons <tub folder> [--sheet <png>]\n");
        return 2;
    }
    // cleanPath drops a trailing slash and doubled separators, so the joined paths have single
    // slashes.
    const QString tubDir = QDir::cleanPath(args[0]);
    // The icons are written in table order; the first failure stops the run with status 1, and the
    // files already written stay.
    for (const IconFile &icon : kIcons) {
        const QString path = tubDir + u'/' + QString::fromUtf16(icon.path);
        if (!writeIcon(path, icon)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    // The sheet comes only after every icon is written, so it reads back the new files.
    if (sheet && !writeSheet(tubDir, args[2])) {
        std::fprintf(stderr, "cannot write the contact sheet %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
