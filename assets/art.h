#pragma once

// The palette and drawing helpers shared by the tools that draw the program's art: the icons in
// tub/ and the window skin. Everything is drawn with QPainter; nothing is copied from elsewhere.

#include <QColor>
#include <QLinearGradient>
#include <QPainterPath>

#include <initializer_list>

class QPainter;

namespace art {

class Grid;

// The palette: calm blues and teals, warm amber and coral for accents, slate and ink for
// hardware and outlines.
inline const QColor kBlueLight(0x5e, 0xa8, 0xef);
inline const QColor kBlue(0x2f, 0x72, 0xd0);
inline const QColor kBlueDeep(0x23, 0x58, 0xa6);
inline const QColor kSky(0x9c, 0xd8, 0xf6);
inline const QColor kTealLight(0x9a, 0xdf, 0xd5);
inline const QColor kTeal(0x22, 0xae, 0xa1);
inline const QColor kTealDeep(0x16, 0x86, 0x7e);
inline const QColor kMint(0x56, 0xd3, 0xc2);
inline const QColor kAmberLight(0xff, 0xcf, 0x68);
inline const QColor kAmber(0xf3, 0xa3, 0x2a);
inline const QColor kAmberDeep(0xd8, 0x85, 0x1d);
inline const QColor kCoralLight(0xf7, 0x8f, 0x72);
inline const QColor kCoral(0xe2, 0x58, 0x4c);
inline const QColor kSlateLight(0xb4, 0xc4, 0xd6);
inline const QColor kSlate(0x6a, 0x83, 0xa0);
inline const QColor kSlateDeep(0x4d, 0x65, 0x82);
inline const QColor kInk(0x2b, 0x3c, 0x53);
inline const QColor kInkLight(0x3b, 0x52, 0x6e);
inline const QColor kPaper(0xff, 0xff, 0xff);
inline const QColor kPaperShade(0xe4, 0xed, 0xf6);

QPainterPath rounded(const QRectF &r, double radius);
QPainterPath ellipse(const QRectF &r);
QPainterPath polygon(std::initializer_list<QPointF> points);
QLinearGradient vertical(const QRectF &r, const QColor &top, const QColor &bottom);
QLinearGradient diagonal(const QRectF &r, const QColor &from, const QColor &to);

// Clears the area of a shape about to be drawn plus a margin, so layered shapes stay apart on
// any background.
void cut(QPainter &p, const QPainterPath &shape, double margin);

// A filled shape with a border of `width` pixels inside its edge.
void bordered(QPainter &p, const QRectF &r, double radius, double width, const QBrush &border,
              const QBrush &fill);

QColor withAlpha(QColor c, int alpha);

// The program's own mark: a rounded tile holding four squares, the top-right one lifted in amber.
void drawApp(QPainter &p, const Grid &g);

} // namespace art
