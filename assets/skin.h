#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

#include <array>

// The pictures of the window skin, drawn at build time by kandrelo_draw_skin (docs/art.md) and
// built into the program as resources under ":/skin/". Link kandrelo_skin to have them.

enum class SkinPiece
{
    // The frame round the tab strip and the grid. Pieces whose width or height follows the
    // window are drawn at their largest size and shown from their top-left corner.
    TopLeft,
    TopEdge,
    TopRight,
    CategoryBar,
    RightEdge,
    BottomLeft,
    BottomEdge,
    BottomRight,
    TabStrip,
    // The three 16 x 16 buttons at the top right, each at rest, under the pointer and held.
    MinimiseButton,
    MinimiseButtonHover,
    MinimiseButtonPressed,
    SpecialButton,
    SpecialButtonHover,
    SpecialButtonPressed,
    CloseButton,
    CloseButtonHover,
    CloseButtonPressed,
    // Category cell backgrounds, 31 x 39: the hover one is a marker laid over the normal one.
    CategoryNormal,
    CategoryHover,
    CategorySelected,
    // 40 x 60: rows 1-19 the normal tab, rows 21-39 the hovered one, rows 41-59 the tab of the
    // open section (see skinTabPicture).
    TabSource,
    // 30 x 30: four 15 x 15 arrows on a clear ground, up and up held on top, down and down
    // held below.
    Indicators,
};

// A piece is stored as its raw pixels: width x height premultiplied ARGB32 words in this
// machine's byte order, rows without padding. The program shows it straight from the built-in
// bytes, with nothing to decode at start.
struct SkinPieceFile
{
    SkinPiece piece;
    const char16_t *name; // file name under ":/skin/"
    int width;
    int height;
};

inline constexpr SkinPieceFile kSkinPieceFiles[] = {
    {SkinPiece::TopLeft, u"top_left.argb", 80, 90},
    {SkinPiece::TopEdge, u"top_edge.argb", 168, 90},
    {SkinPiece::TopRight, u"top_right.argb", 212, 90},
    {SkinPiece::CategoryBar, u"category_bar.argb", 39, 568},
    {SkinPiece::RightEdge, u"right_edge.argb", 9, 567},
    {SkinPiece::BottomLeft, u"bottom_left.argb", 109, 43},
    {SkinPiece::BottomEdge, u"bottom_edge.argb", 334, 43},
    {SkinPiece::BottomRight, u"bottom_right.argb", 17, 43},
    {SkinPiece::TabStrip, u"tab_strip.argb", 412, 567},
    {SkinPiece::MinimiseButton, u"button_minimise.argb", 16, 16},
    {SkinPiece::MinimiseButtonHover, u"button_minimise_hover.argb", 16, 16},
    {SkinPiece::MinimiseButtonPressed, u"button_minimise_pressed.argb", 16, 16},
    {SkinPiece::SpecialButton, u"button_special.argb", 16, 16},
    {SkinPiece::SpecialButtonHover, u"button_special_hover.argb", 16, 16},
    {SkinPiece::SpecialButtonPressed, u"button_special_pressed.argb", 16, 16},
    {SkinPiece::CloseButton, u"button_close.argb", 16, 16},
    {SkinPiece::CloseButtonHover, u"button_close_hover.argb", 16, 16},
    {SkinPiece::CloseButtonPressed, u"button_close_pressed.argb", 16, 16},
    {SkinPiece::CategoryNormal, u"category_normal.argb", 31, 39},
    {SkinPiece::CategoryHover, u"category_hover.argb", 31, 39},
    {SkinPiece::CategorySelected, u"category_selected.argb", 31, 39},
    {SkinPiece::TabSource, u"tab_source.argb", 40, 60},
    {SkinPiece::Indicators, u"indicators.argb", 30, 30},
};

// ":/skin/<file name>".
QString skinResourcePath(SkinPiece piece);
// Each piece is also drawn at two pixels per point, as a PNG file of this name ("top_left@2x.png"
// beside "top_left.argb"), built in under ":/skin/" too.
QString skinLargeFileName(const SkinPieceFile &file);

// The skin is drawn in two looks from the same shapes. The light one is built in as above; the
// dark one as PNG files only ("dark_top_left.png", "dark_top_left@2x.png"), decoded when it is
// first shown.
enum class SkinLook
{
    Light,
    Dark,
};
// The dark look's file name at one or two pixels per point.
QString skinDarkFileName(const SkinPieceFile &file, int scale);
// The look the pictures below are given in; light until told otherwise.
void setSkinLook(SkinLook look);
SkinLook skinLook();

// The light look's piece at one pixel per point, straight from the built-in bytes. The window's
// shape is cut from these: both looks key the same pixels.
QImage skinImage(SkinPiece piece);
// The piece in the current look for a screen of pixelRatio pixels per point: above 1 the
// picture drawn at two (its device pixel ratio 2), decoded on the first ask; else the one drawn
// at one.
QImage skinImage(SkinPiece piece, qreal pixelRatio);
// The picture of a piece's raw pixels; null when the bytes are not width x height pixels.
QImage skinImageFromBytes(const SkinPieceFile &file, QByteArrayView bytes);
// The raw pixels of a piece's picture, as the program reads them.
QByteArray skinBytes(const QImage &image);

// The piece for the application's screens: at their pixel ratio, drawn for it (one or two
// pixels per point) or smoothly scaled from the two-pixel picture (one and a half). Needs a
// QGuiApplication.
QPixmap skinPicture(SkinPiece piece);

// The four 15 x 15 scroll arrows cut from the indicators picture: up, up held, down, down held.
// Needs a QGuiApplication.
std::array<QPixmap, 4> skinIndicatorPictures();

enum class TabLook
{
    Normal,
    Hover,
    Selected, // the open section's tab
};

// A tab picture `width` points wide and 19 high from the 40 x 60 point tab source: column 20 of
// the look's rows repeated across the width, its columns 0-1 at the left and 38-39 at the right
// end. It has the source's pixels per point.
QImage skinTabPicture(const QImage &source, int width, TabLook look);
