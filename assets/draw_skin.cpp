// Draws the pictures of the window skin and writes them as PNG files.
//
//   kandrelo_draw_skin <folder> [--mock <png> [--tub <folder>]]
//
// The window is put together from pieces that each show their picture unscaled from the
// top-left corner. Pieces whose size follows the window are drawn at their largest size and
// are uniform along the direction they grow, so any cut of them looks whole. The header at the
// smallest width is 32 pixels narrower than its two corner pieces, which then overlap: the
// first 32 columns of the top-right piece and the columns from 48 of the top-left one are the
// same plain band, so the overlap shows no seam whichever piece lies above.
//
// The window's shape is the skin less its pixels of kSkinKeyColour. The corner pieces round
// the window's corners with it; every other pixel of every picture is opaque skin or, in the
// pictures laid over others, clear.
//
// Every piece is drawn twice: at one pixel per point, kept as raw pixels, and at two, for
// screens of two pixels per point, kept as "<name>@2x.png". The drawing is the same vector
// drawing at both scales; the canvases carry the scale as their device pixel ratio.
//
// --mock writes a picture of the whole window at its smallest and largest width, composed from
// the files just written, with the cut-out pixels shown as a checkerboard.

#include "assets/art.h"
#include "assets/grid.h"
#include "assets/skin.h"
#include "assets/skin_palette.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

using namespace art;
using namespace Qt::StringLiterals;

// The frame's fixed sizes, from the window layout.
constexpr int kHeaderHeight = 90;
constexpr int kBottomHeight = 43;
constexpr int kTopLeftWidth = 80;
constexpr int kTopRightWidth = 212;
constexpr int kBarWidth = 39;
constexpr int kRightEdgeWidth = 9;
constexpr int kBottomLeftWidth = 109;
constexpr int kBottomRightWidth = 17;
// The window's corners are rounded with this radius.
constexpr double kCornerRadius = 9;
// Where the light frame begins under the blue header band, and the radius of its top corners.
constexpr int kSheetTop = 78;
constexpr double kSheetRadius = 10;
// The top-right piece starts this far left of the top-left piece's right end at the smallest
// window width.
constexpr int kHeaderOverlap = kTopLeftWidth + kTopRightWidth - kMinWindowWidth;
// The three window buttons: their left edges in the top-right piece, their top and size.
constexpr int kButtonLefts[] = {kTopRightWidth - 62, kTopRightWidth - 43, kTopRightWidth - 25};
constexpr int kButtonTop = 5;
constexpr int kButtonSize = 16;

QColor colour(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// Pixels per point of the pictures being drawn: 1 or 2.
int gScale = 1;
// The colours of the look being drawn.
const SkinColours *gSkin = &kLightSkin;

// The rectangle of a canvas in points.
QRect points(const QImage &image)
{
    return QRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
}

// A canvas of width x height points at the scale being drawn.
QImage canvas(int width, int height, const QColor &fill = Qt::transparent)
{
    QImage image(width * gScale, height * gScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(gScale);
    image.fill(fill);
    return image;
}

QSize pieceSize(SkinPiece piece)
{
    for (const SkinPieceFile &file : kSkinPieceFiles) {
        if (file.piece == piece)
            return {file.width, file.height};
    }
    return {};
}

void antialiased(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
}

QLinearGradient headerGradient()
{
    return vertical(QRectF(0, 0, 1, kSheetTop), colour(gSkin->headerTop),
                    colour(gSkin->headerBottom));
}

// ---- Window shape ---------------------------------------------------------------------------

enum class Corner
{
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

// Rounds one outer corner of a piece: pixels whose centre lies outside the rounded corner
// become the key colour; pixels the edge crosses are mixed with the edge colour by how much of
// them lies inside, so the cut edge is smooth without blending into the key colour. The edge
// line itself is drawn before, on the square piece.
//
// The window's shape is cut on the one-pixel-per-point grid whatever the screen, so a larger
// picture keys exactly the pixels that lie in a point keyed at that scale; its other pixels
// outside the arc take the edge colour instead.
double cornerCoverage(double x, double y, double radius)
{
    constexpr int kSamples = 8;
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const double px = x + (sx + 0.5) / kSamples;
            const double py = y + (sy + 0.5) / kSamples;
            const bool beyond = px < radius && py < radius;
            inside += !beyond || std::hypot(radius - px, radius - py) <= radius;
        }
    }
    return double(inside) / (kSamples * kSamples);
}

void roundCorner(QImage &image, Corner corner, const QColor &edge)
{
    const int scale = int(image.devicePixelRatio());
    const int r = int(std::ceil(kCornerRadius)) * scale;
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    for (int dy = 0; dy < r; ++dy) {
        for (int dx = 0; dx < r; ++dx) {
            // In the corner's own frame, where the corner is at (0, 0).
            const double coverage = cornerCoverage(dx, dy, kCornerRadius * scale);
            const bool keyed = cornerCoverage(dx / scale, dy / scale, kCornerRadius) < 0.5;
            const int x = right ? image.width() - 1 - dx : dx;
            const int y = bottom ? image.height() - 1 - dy : dy;
            if (keyed) {
                image.setPixel(x, y, kSkinKeyColour);
            } else if (coverage < 1) {
                const QColor here = image.pixelColor(x, y);
                const double k = 1 - coverage;
                image.setPixelColor(x, y,
                                    QColor::fromRgbF(here.redF() * (1 - k) + edge.redF() * k,
                                                     here.greenF() * (1 - k) + edge.greenF() * k,
                                                     here.blueF() * (1 - k) + edge.blueF() * k));
            }
        }
    }
}

// The one-pixel outline along the outer edges of a corner piece, following the rounded corner.
// `pieceTop` is the piece's top in the window; the line is the header's border colour above the
// sheet and the frame border's below.
void outline(QPainter &p, const QRect &piece, Corner corner, int pieceTop)
{
    const double big = 4 * std::max(piece.width(), piece.height());
    // A rounded rectangle whose one rounded corner is the piece's outer corner and whose other
    // edges lie far beyond the piece.
    QRectF shape(0, 0, big, big);
    switch (corner) {
    case Corner::TopLeft:
        shape.moveTopLeft(QPointF(0, 0));
        break;
    case Corner::TopRight:
        shape.moveTopRight(QPointF(piece.width(), 0));
        break;
    case Corner::BottomLeft:
        shape.moveBottomLeft(QPointF(0, piece.height()));
        break;
    case Corner::BottomRight:
        shape.moveBottomRight(QPointF(piece.width(), piece.height()));
        break;
    }
    QLinearGradient pen(0, -pieceTop, 0, -pieceTop + kHeaderHeight);
    pen.setColorAt(0, colour(gSkin->headerBorder));
    pen.setColorAt(double(kSheetTop) / kHeaderHeight - 0.0001, colour(gSkin->headerBorder));
    pen.setColorAt(double(kSheetTop) / kHeaderHeight, colour(gSkin->frameBorder));
    pen.setColorAt(1, colour(gSkin->frameBorder));
    QPainterPath line = rounded(shape.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(piece);
    p.strokePath(line, QPen(QBrush(pen), 1));
    p.restore();
}

QColor edgeColour(Corner corner)
{
    return corner == Corner::TopLeft || corner == Corner::TopRight ? colour(gSkin->headerBorder)
                                                                   : colour(gSkin->frameBorder);
}

// ---- Header ---------------------------------------------------------------------------------

// The plain header: the blue band edged on top, then the light frame the content sits in. It
// is the same in every column, so it can be cut at any width.
void paintBand(QPainter &p, int width)
{
    p.fillRect(QRect(0, 0, width, kSheetTop), headerGradient());
    p.fillRect(QRect(0, 0, width, 1), colour(gSkin->headerBorder));
    p.fillRect(QRect(0, 1, width, 1), withAlpha(kPaper, 46));
    p.fillRect(QRect(0, kSheetTop, width, kHeaderHeight - kSheetTop), colour(gSkin->frameGround));
}

// One rounded top corner of the light frame, cut into the blue band: `x` is the frame's edge.
void sheetCorner(QPainter &p, double x, bool right)
{
    const double r = kSheetRadius;
    const QRectF square = right ? QRectF(x - r, kSheetTop, r, r) : QRectF(x, kSheetTop, r, r);
    QPainterPath band;
    band.addRect(square);
    band = band.subtracted(ellipse(QRectF(right ? x - 2 * r : x, kSheetTop, 2 * r, 2 * r)));
    p.save();
    antialiased(p);
    p.fillPath(band, headerGradient());
    p.restore();
}

// The program's mark knocked out of the band: three pale squares and the lifted amber one.
void drawMark(QPainter &p, const QRectF &box)
{
    const double u = box.width() / 32;
    const auto r = [&](double l, double t, double rr, double b) {
        return QRectF(box.left() + l * u, box.top() + t * u, (rr - l) * u, (b - t) * u);
    };
    p.save();
    antialiased(p);
    const QRectF tile = r(0, 0, 32, 32);
    p.fillPath(rounded(tile, 8 * u), withAlpha(kPaper, 40));
    const QRectF squares[] = {r(6, 6, 15, 15), r(6, 17, 15, 26), r(17, 17, 26, 26)};
    for (const QRectF &s : squares)
        p.fillPath(rounded(s, 2.5 * u), withAlpha(kPaper, 235));
    const QRectF lifted = r(17, 5, 26, 14);
    p.fillPath(rounded(lifted.translated(0, u), 2.5 * u), withAlpha(kInk, 60));
    p.fillPath(rounded(lifted, 2.5 * u), vertical(lifted, kAmberLight, kAmber));
    p.setPen(QPen(kPaper, 1.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF a = lifted.bottomLeft() + QPointF(2.6 * u, -2.6 * u);
    const QPointF b = lifted.topRight() + QPointF(-2.6 * u, 2.6 * u);
    p.drawLine(a, b);
    p.drawPolyline(QPolygonF({b + QPointF(-3 * u, 0), b, b + QPointF(0, 3 * u)}));
    p.restore();
}

// Soft light shapes over the right end of the band. They fade out towards the left well before
// the columns the corner pieces share, so the band stays plain there.
void decorate(QPainter &p)
{
    const QRect area(0, 2, kTopRightWidth, kSheetTop - 2);
    QImage layer = canvas(area.width(), area.height());
    {
        QPainter l(&layer);
        antialiased(l);
        l.translate(-area.topLeft());
        l.fillPath(ellipse(QRectF(QPointF(196, 104) - QPointF(86, 86), QSizeF(172, 172))),
                   withAlpha(kPaper, 16));
        l.fillPath(ellipse(QRectF(QPointF(110, 128) - QPointF(84, 84), QSizeF(168, 168))),
                   withAlpha(kMint, 34));
        l.fillPath(ellipse(QRectF(QPointF(232, 30) - QPointF(58, 58), QSizeF(116, 116))),
                   withAlpha(kSky, 30));
        l.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(kHeaderOverlap + 8, 0, kHeaderOverlap + 80, 0);
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(1, Qt::black);
        l.fillRect(area, fade);
    }
    p.drawImage(area.topLeft(), layer);
}

QImage topLeft()
{
    QImage image = canvas(kTopLeftWidth, kHeaderHeight);
    QPainter p(&image);
    paintBand(p, points(image).width());
    sheetCorner(p, 1, false);
    drawMark(p, QRectF(12, 30, 32, 32));
    outline(p, points(image), Corner::TopLeft, 0);
    p.end();
    roundCorner(image, Corner::TopLeft, edgeColour(Corner::TopLeft));
    return image;
}

QImage topEdge()
{
    QImage image = canvas(pieceSize(SkinPiece::TopEdge).width(), kHeaderHeight);
    QPainter p(&image);
    paintBand(p, points(image).width());
    return image;
}

QImage topRight()
{
    QImage image = canvas(kTopRightWidth, kHeaderHeight);
    QPainter p(&image);
    paintBand(p, points(image).width());
    decorate(p);
    sheetCorner(p, kTopRightWidth - 1, true);

    // The name, right-aligned under the buttons.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(19);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString name = QStringLiteral("Kandrelo");
    const QFontMetricsF metrics(font);
    const double right = kTopRightWidth - 12;
    const double baseline = 53;
    const QPointF at(right - metrics.horizontalAdvance(name), baseline);
    p.setPen(withAlpha(kInk, 60));
    p.drawText(at + QPointF(0, 1), name);
    p.setPen(withAlpha(kPaper, 245));
    p.drawText(at, name);

    outline(p, points(image), Corner::TopRight, 0);
    p.end();
    roundCorner(image, Corner::TopRight, edgeColour(Corner::TopRight));
    return image;
}

// ---- Sides, bottom and tab strip ------------------------------------------------------------

QImage categoryBar()
{
    const QSize size = pieceSize(SkinPiece::CategoryBar);
    QImage image = canvas(size.width(), size.height(), colour(gSkin->frameGround));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 1, size.height()), colour(gSkin->frameBorder));
    return image;
}

QImage rightEdge()
{
    const QSize size = pieceSize(SkinPiece::RightEdge);
    QImage image = canvas(size.width(), size.height(), colour(gSkin->frameGround));
    QPainter p(&image);
    p.fillRect(QRect(size.width() - 1, 0, 1, size.height()), colour(gSkin->frameBorder));
    return image;
}

// The bottom bar: the frame ground, the strip's closing line along its top from `lineFrom`
// (the grid may reach the strip's last row) and the outline along its bottom.
void paintBottom(QPainter &p, int width, int lineFrom, int lineTo)
{
    p.fillRect(QRect(0, 0, width, kBottomHeight),
               vertical(QRectF(0, 0, 1, kBottomHeight), colour(gSkin->frameGround),
                        colour(gSkin->frameGround).darker(104)));
    if (lineTo > lineFrom)
        p.fillRect(QRect(lineFrom, 0, lineTo - lineFrom, 1), colour(gSkin->stripGround));
    p.fillRect(QRect(0, kBottomHeight - 1, width, 1), colour(gSkin->frameBorder));
}

QImage bottomLeft()
{
    QImage image = canvas(kBottomLeftWidth, kBottomHeight);
    QPainter p(&image);
    paintBottom(p, points(image).width(), kBarWidth, points(image).width());
    p.fillRect(QRect(0, 0, 1, kBottomHeight), colour(gSkin->frameBorder));
    outline(p, points(image), Corner::BottomLeft, kHeaderHeight);
    p.end();
    roundCorner(image, Corner::BottomLeft, edgeColour(Corner::BottomLeft));
    return image;
}

QImage bottomEdge()
{
    QImage image = canvas(pieceSize(SkinPiece::BottomEdge).width(), kBottomHeight);
    QPainter p(&image);
    paintBottom(p, points(image).width(), 0, points(image).width());
    return image;
}

QImage bottomRight()
{
    QImage image = canvas(kBottomRightWidth, kBottomHeight);
    QPainter p(&image);
    // The strip ends where the right edge begins, 9 pixels in from the window's side.
    paintBottom(p, points(image).width(), 0, kBottomRightWidth - kRightEdgeWidth);
    p.fillRect(QRect(kBottomRightWidth - 1, 0, 1, kBottomHeight), colour(gSkin->frameBorder));
    outline(p, points(image), Corner::BottomRight, kHeaderHeight);
    p.end();
    roundCorner(image, Corner::BottomRight, edgeColour(Corner::BottomRight));
    return image;
}

QImage tabStrip()
{
    const QSize size = pieceSize(SkinPiece::TabStrip);
    return canvas(size.width(), size.height(), colour(gSkin->stripGround));
}

// ---- Window buttons -------------------------------------------------------------------------

enum class ButtonLook
{
    Rest,
    Hover,
    Pressed
};

enum class ButtonKind
{
    Minimise,
    Special,
    Close
};

// A button drawn over the header exactly as it lies behind it, so it looks the same whether it
// is shown opaque or over the header.
QImage windowButton(const QImage &header, ButtonKind kind, ButtonLook look)
{
    const int left = kButtonLefts[int(kind)];
    QImage image = header.copy(left * gScale, kButtonTop * gScale, kButtonSize * gScale, kButtonSize * gScale);
    image.setDevicePixelRatio(gScale);
    QPainter p(&image);
    antialiased(p);
    const QRectF plate(0.5, 0.5, 15, 15);
    if (look != ButtonLook::Rest) {
        QColor fill = kind == ButtonKind::Close ? kCoral : withAlpha(kPaper, 60);
        if (look == ButtonLook::Pressed)
            fill = kind == ButtonKind::Close ? kCoral.darker(118) : withAlpha(kInk, 70);
        p.fillPath(rounded(plate, 4), fill);
    }
    const QColor ink = withAlpha(kPaper, look == ButtonLook::Rest ? 230 : 255);
    switch (kind) {
    case ButtonKind::Minimise:
        p.fillRect(QRectF(4, 10, 8, 2), ink);
        break;
    case ButtonKind::Special: {
        // A four-pointed spark: the button opens the search.
        QPainterPath spark;
        const QPointF c(8, 8);
        spark.moveTo(c + QPointF(0, -4.6));
        spark.quadTo(c + QPointF(0.7, -0.7), c + QPointF(4.6, 0));
        spark.quadTo(c + QPointF(0.7, 0.7), c + QPointF(0, 4.6));
        spark.quadTo(c + QPointF(-0.7, 0.7), c + QPointF(-4.6, 0));
        spark.quadTo(c + QPointF(-0.7, -0.7), c + QPointF(0, -4.6));
        p.fillPath(spark, ink);
        break;
    }
    case ButtonKind::Close:
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.8, 4.8), QPointF(11.2, 11.2));
        p.drawLine(QPointF(11.2, 4.8), QPointF(4.8, 11.2));
        break;
    }
    return image;
}

// ---- Category cells -------------------------------------------------------------------------

// The plate behind a category's 16-pixel icon, which the bar centres at (7, 11) in the cell.
const QRectF kCellPlate(3.5, 5.5, 24, 28);

QImage categoryCell(SkinPiece piece)
{
    QImage image = canvas(31, 39,
                          piece == SkinPiece::CategoryHover ? QColor(Qt::transparent)
                                                            : colour(gSkin->frameGround));
    QPainter p(&image);
    antialiased(p);
    switch (piece) {
    case SkinPiece::CategoryHover:
        p.fillPath(rounded(kCellPlate, 6), QColor::fromRgba(gSkin->hoverPlate));
        p.strokePath(rounded(kCellPlate, 6), QPen(withAlpha(kBlueLight, 90), 1));
        break;
    case SkinPiece::CategorySelected: {
        p.fillPath(rounded(kCellPlate.translated(0, 1), 6), withAlpha(kSlate, 40));
        p.fillPath(rounded(kCellPlate, 6),
                   vertical(kCellPlate, colour(gSkin->plateTop), colour(gSkin->plateBottom)));
        p.strokePath(rounded(kCellPlate, 6), QPen(withAlpha(kBlue, 110), 1));
        const QRectF accent(0, 12, 3, 15);
        p.fillPath(rounded(accent, 1.5), vertical(accent, kAmberLight, kAmber));
        break;
    }
    default:
        break;
    }
    return image;
}

// ---- Tabs and scroll indicators -------------------------------------------------------------

QImage tabSource()
{
    QImage image = canvas(40, 60, colour(gSkin->stripGround));
    QPainter p(&image);
    const auto band = [&](int top, QRgb light, QRgb shade, QRgb foot, QRgb head, int headHeight) {
        const QRect r(0, top, 40, 19);
        p.fillRect(r, vertical(r, colour(light), colour(shade)));
        p.fillRect(QRect(0, top, 40, headHeight), colour(head));
        p.fillRect(QRect(0, top + 18, 40, 1), colour(foot));
        // Softened ends: the corner pixels take half the strip's ground.
        const QColor ground = colour(gSkin->stripGround);
        const int w = image.width() - 1, t = top * gScale, b = (top + 19) * gScale - 1;
        for (const QPoint corner : {QPoint(0, t), QPoint(w, t), QPoint(0, b), QPoint(w, b)}) {
            const QColor here = image.pixelColor(corner);
            image.setPixelColor(corner, QColor((here.red() + ground.red()) / 2,
                                               (here.green() + ground.green()) / 2,
                                               (here.blue() + ground.blue()) / 2));
        }
    };
    const SkinColours &c = *gSkin;
    band(1, c.tabTop, c.tabBottom, c.tabFoot, c.tabHead, 1);
    band(21, c.hoverTabTop, c.hoverTabBottom, c.hoverTabFoot, c.tabHead, 1);
    // The open section: the grid's ground, so tab and grid read as one sheet, under a blue head.
    band(41, c.gridGround, c.gridGround, c.gridGround, c.openTabHead, 2);
    return image;
}

QImage indicators()
{
    QImage image = canvas(30, 30);
    QPainter p(&image);
    antialiased(p);
    for (int row = 0; row < 2; ++row) {
        for (int held = 0; held < 2; ++held) {
            const QPointF origin(15 * held, 15 * row);
            const QRectF disc = QRectF(1, 1, 13, 13).translated(origin);
            if (!held)
                p.fillPath(ellipse(disc.translated(0, 0.8)), withAlpha(kInk, 45));
            p.fillPath(ellipse(disc),
                       held ? QBrush(kBlueDeep) : QBrush(vertical(disc, kBlueLight, kBlue)));
            const QPointF c = disc.center();
            const double way = row == 0 ? -1 : 1; // up, down
            p.setPen(QPen(kPaper, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({c + QPointF(-3.3, -way * 1.6), c + QPointF(0, way * 1.8),
                                      c + QPointF(3.3, -way * 1.6)}));
            p.setPen(Qt::NoPen);
        }
    }
    return image;
}

// ---- Files ----------------------------------------------------------------------------------

QImage draw(SkinPiece piece)
{
    switch (piece) {
    case SkinPiece::TopLeft:
        return topLeft();
    case SkinPiece::TopEdge:
        return topEdge();
    case SkinPiece::TopRight:
        return topRight();
    case SkinPiece::CategoryBar:
        return categoryBar();
    case SkinPiece::RightEdge:
        return rightEdge();
    case SkinPiece::BottomLeft:
        return bottomLeft();
    case SkinPiece::BottomEdge:
        return bottomEdge();
    case SkinPiece::BottomRight:
        return bottomRight();
    case SkinPiece::TabStrip:
        return tabStrip();
    case SkinPiece::MinimiseButton:
        return windowButton(topRight(), ButtonKind::Minimise, ButtonLook::Rest);
    case SkinPiece::MinimiseButtonHover:
        return windowButton(topRight(), ButtonKind::Minimise, ButtonLook::Hover);
    case SkinPiece::MinimiseButtonPressed:
        return windowButton(topRight(), ButtonKind::Minimise, ButtonLook::Pressed);
    case SkinPiece::SpecialButton:
        return windowButton(topRight(), ButtonKind::Special, ButtonLook::Rest);
    case SkinPiece::SpecialButtonHover:
        return windowButton(topRight(), ButtonKind::Special, ButtonLook::Hover);
    case SkinPiece::SpecialButtonPressed:
        return windowButton(topRight(), ButtonKind::Special, ButtonLook::Pressed);
    case SkinPiece::CloseButton:
        return windowButton(topRight(), ButtonKind::Close, ButtonLook::Rest);
    case SkinPiece::CloseButtonHover:
        return windowButton(topRight(), ButtonKind::Close, ButtonLook::Hover);
    case SkinPiece::CloseButtonPressed:
        return windowButton(topRight(), ButtonKind::Close, ButtonLook::Pressed);
    case SkinPiece::CategoryNormal:
    case SkinPiece::CategoryHover:
    case SkinPiece::CategorySelected:
        return categoryCell(piece);
    case SkinPiece::TabSource:
        return tabSource();
    case SkinPiece::Indicators:
        return indicators();
    }
    return {};
}

bool writePicture(const QString &path, const QImage &image)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(skinBytes(image)) >= 0 && file.commit();
}

// ---- Mock-up --------------------------------------------------------------------------------

QImage load(const QString &folder, SkinPiece piece)
{
    for (const SkinPieceFile &file : kSkinPieceFiles) {
        if (file.piece != piece)
            continue;
        if (gSkin == &kDarkSkin)
            return QImage(folder + u'/' + skinDarkFileName(file, 1))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QFile in(folder + u'/' + QString::fromUtf16(file.name));
        if (!in.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = in.readAll();
        return skinImageFromBytes(file, bytes).copy();
    }
    return {};
}

QImage icon(const QString &tub, const QString &name)
{
    return QImage(tub + u'/' + name);
}

// The window at one size as the program lays it out, with sample categories, sections and
// shortcuts, drawn from the written files.
QImage mockWindow(const QString &folder, const QString &tub, int w, int h, bool topRightAbove)
{
    QImage window = canvas(w, h, Qt::magenta);
    QPainter p(&window);
    const auto piece = [&](SkinPiece s, int x, int y, int width, int height) {
        if (width > 0 && height > 0)
            p.drawImage(QPoint(x, y), load(folder, s), QRect(0, 0, width, height));
    };
    const int stripW = w - 48, stripH = h - 133;
    piece(SkinPiece::TabStrip, 39, 90, stripW, stripH);
    if (!topRightAbove)
        piece(SkinPiece::TopRight, w - 212, 0, 212, 90);
    piece(SkinPiece::TopLeft, 0, 0, 80, 90);
    piece(SkinPiece::TopEdge, 80, 0, w - 292, 90);
    if (topRightAbove)
        piece(SkinPiece::TopRight, w - 212, 0, 212, 90);
    piece(SkinPiece::CategoryBar, 0, 89, 39, h - 132);
    piece(SkinPiece::RightEdge, w - 9, 90, 9, h - 133);
    piece(SkinPiece::BottomLeft, 0, h - 43, 109, 43);
    piece(SkinPiece::BottomEdge, 109, h - 43, w - 126, 43);
    piece(SkinPiece::BottomRight, w - 17, h - 43, 17, 43);
    piece(SkinPiece::MinimiseButton, w - 62, 5, 16, 16);
    piece(SkinPiece::SpecialButtonHover, w - 43, 5, 16, 16);
    piece(SkinPiece::CloseButton, w - 25, 5, 16, 16);

    // Categories: the first selected, the third under the pointer.
    const QString cats[] = {u"lbtb/desk.ico"_s, u"lbtb/MyDocument.ico"_s, u"lbtb/inetcpl.ico"_s,
                            u"lbtb/Folder.ico"_s, u"lbtb/music.ico"_s};
    for (int n = 0; n < int(std::size(cats)); ++n) {
        const QPoint cell(8, 89 + 39 * n);
        p.drawImage(cell,
                    load(folder, n == 0 ? SkinPiece::CategorySelected : SkinPiece::CategoryNormal));
        if (n == 2)
            p.drawImage(cell, load(folder, SkinPiece::CategoryHover));
        p.drawImage(QRect(cell + QPoint(7, 11), QSize(16, 16)), icon(tub, cats[n]));
    }

    // Sections: the first is shown, two more wait at the foot of the strip; the third is
    // under the pointer.
    const QImage source = load(folder, SkinPiece::TabSource);
    QFont song(QStringLiteral("WenQuanYi Micro Hei"));
    song.setPointSize(9);
    p.setFont(song);
    const QString titles[] = {u"常用软件"_s, u"文档资料"_s, u"网络工具"_s};
    const int sections = 3, current = 1;
    for (int i = 1; i <= sections; ++i) {
        const int y = i <= current ? 20 * i - 19
                                   : stripH - 20 * (sections - current) + 20 * (i - current) - 19;
        const QImage tab = skinTabPicture(source, w - 50,
                                          i == current ? TabLook::Selected
                                          : i == 3     ? TabLook::Hover
                                                       : TabLook::Normal);
        p.drawImage(39 + 1, 90 + y, tab);
        p.setPen(colour(gSkin->text));
        p.drawText(QRect(39 + 1, 90 + y, w - 50, 19), Qt::AlignCenter, titles[i - 1]);
    }
    const QRect grid(40, 90 + 20 * current, w - 50, h - 133 - 20 * sections);
    p.fillRect(grid, colour(gSkin->gridGround));
    p.save();
    p.setClipRect(grid);
    const QString shortcuts[] = {u"url.ico"_s,      u"MyDocument32.ico"_s, u"Recycle.ico"_s,
                                 u"Folder.ico"_s,   u"kandrelo.ico"_s,     u"url.ico"_s,
                                 u"Folder.ico"_s,   u"MyDocument32.ico"_s, u"Recycle.ico"_s,
                                 u"kandrelo.ico"_s, u"url.ico"_s,          u"Folder.ico"_s};
    const QString names[] = {u"浏览器"_s,   u"我的文档"_s, u"回收站"_s, u"下载"_s,
                             u"Kandrelo"_s, u"资讯"_s,     u"照片"_s,   u"笔记"_s,
                             u"旧文件"_s,   u"设置"_s,     u"邮箱"_s,   u"项目"_s};
    const int columns = ((w - 48) - 5) / 82;
    for (int k = 0; k < int(std::size(shortcuts)); ++k) {
        const int x = grid.left() + 5 + 82 * (k % columns);
        const int y = grid.top() + 5 + 57 * (k / columns);
        p.drawImage(QRect(x + 20, y, 32, 32), icon(tub, shortcuts[k]));
        p.setPen(colour(gSkin->text));
        p.drawText(QRect(x, y + 37, 72, 14), Qt::AlignHCenter | Qt::AlignTop, names[k]);
    }
    const QImage arrows = load(folder, SkinPiece::Indicators);
    p.drawImage(grid.topLeft() + QPoint(grid.width() - 18, 3), arrows, QRect(0, 0, 15, 15));
    p.drawImage(grid.topLeft() + QPoint(grid.width() - 18, grid.height() - 18), arrows,
                QRect(0, 15, 15, 15));
    p.restore();

    // The bottom-bar buttons.
    p.drawImage(QPoint(10, h - 43 + 7), icon(tub, u"菜单.ico"_s));
    p.drawImage(QPoint(42, h - 43 + 16), icon(tub, u"类别.ico"_s));
    p.drawImage(QPoint(109 + 6, h - 43 + 16), icon(tub, u"添加栏目.ico"_s));
    p.drawImage(QPoint(109 + 38, h - 43 + 16), icon(tub, u"栏目排序.ico"_s));
    p.end();
    return window;
}

// Cut-out pixels shown as a checkerboard.
void showKey(QImage &window)
{
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            if ((window.pixel(x, y) & 0xffffff) == (kSkinKeyColour & 0xffffff))
                window.setPixel(
                    x, y, ((x / 4 + y / 4) % 2) ? qRgb(0xcc, 0xcc, 0xcc) : qRgb(0x99, 0x99, 0x99));
        }
    }
}

bool writeMock(const QString &folder, const QString &tub, const QString &png)
{
    const int gap = 24;
    const int small = kMinWindowWidth, large = kMaxWindowWidth;
    // The light look above, the dark one below.
    QImage sheet = canvas(gap + small + gap + small + gap + large + gap, 2 * (700 + gap) + gap,
                          QColor(0x5a, 0x63, 0x70));
    QPainter p(&sheet);
    for (const SkinColours *look : {&kLightSkin, &kDarkSkin}) {
        gSkin = look;
        const int top = gap + (look == &kDarkSkin ? 700 + gap : 0);
        QImage a = mockWindow(folder, tub, small, 500, true);
        QImage b = mockWindow(folder, tub, small, 500, false);
        QImage c = mockWindow(folder, tub, large, kMaxWindowHeight, true);
        for (QImage *i : {&a, &b, &c})
            showKey(*i);
        p.drawImage(gap, top, a);
        p.drawImage(2 * gap + small, top, b);
        p.drawImage(3 * gap + 2 * small, top, c);
    }
    gSkin = &kLightSkin;
    p.end();
    return sheet.save(png);
}

} // namespace

int main(int argc, char *argv[])
{
    // The name in the header and the mock-up's labels need fonts.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool mock = args.size() >= 3 && args[1] == u"--mock";
    const bool otherTub = args.size() == 5 && args[3] == u"--tub";
    // A folder name starting with a dash is an option mistyped, not a place to write to.
    const bool valid =
        (args.size() == 1 || (mock && (args.size() == 3 || otherTub))) && !args[0].startsWith(u'-');
    if (!valid) {
        std::fprintf(stderr,
                     "usage: kandrelo_draw_skin <folder> [--mock <png> [--tub <folder>]]\n");
        return 2;
    }
    const QString tub = otherTub ? args[4] : QString::fromUtf8(KANDRELO_STAGE_TUB);
    const QString folder = QDir::cleanPath(args[0]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const auto writePng = [](const QString &path, const QImage &image) {
        QSaveFile out(path);
        return out.open(QIODevice::WriteOnly) && image.save(&out, "png") && out.commit();
    };
    for (const SkinPieceFile &file : kSkinPieceFiles) {
        const QSize size(file.width, file.height);
        gSkin = &kLightSkin;
        const QString path = folder + u'/' + QString::fromUtf16(file.name);
        gScale = 1;
        const QImage image = draw(file.piece);
        if (image.size() != size || !writePicture(path, image)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        gScale = 2;
        const QString largePath = folder + u'/' + skinLargeFileName(file);
        const QImage large = draw(file.piece);
        if (large.size() != size * 2 || !writePng(largePath, large)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(largePath));
            return 1;
        }
        // The dark look, from the same drawing.
        gSkin = &kDarkSkin;
        for (const int scale : {1, 2}) {
            gScale = scale;
            const QString darkPath = folder + u'/' + skinDarkFileName(file, scale);
            const QImage dark = draw(file.piece);
            if (dark.size() != size * scale || !writePng(darkPath, dark)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(darkPath));
                return 1;
            }
        }
    }
    gScale = 1;
    gSkin = &kLightSkin;
    if (mock && !writeMock(folder, tub, args[2])) {
        std::fprintf(stderr, "cannot write the mock-up %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
