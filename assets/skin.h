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

struct SkinPieceFile
{
    SkinPiece piece;
    const char16_t *name; // file name under ":/skin/"
    int width;
    int height;
};

inline constexpr SkinPieceFile kSkinPieceFiles[] = {
    {SkinPiece::TopLeft, u"top_left.png", 80, 90},
    {SkinPiece::TopEdge, u"top_edge.png", 168, 90},
    {SkinPiece::TopRight, u"top_right.png", 212, 90},
    {SkinPiece::CategoryBar, u"category_bar.png", 39, 568},
    {SkinPiece::RightEdge, u"right_edge.png", 9, 567},
    {SkinPiece::BottomLeft, u"bottom_left.png", 109, 43},
    {SkinPiece::BottomEdge, u"bottom_edge.png", 334, 43},
    {SkinPiece::BottomRight, u"bottom_right.png", 17, 43},
    {SkinPiece::TabStrip, u"tab_strip.png", 412, 567},
    {SkinPiece::MinimiseButton, u"button_minimise.png", 16, 16},
    {SkinPiece::MinimiseButtonHover, u"button_minimise_hover.png", 16, 16},
    {SkinPiece::MinimiseButtonPressed, u"button_minimise_pressed.png", 16, 16},
    {SkinPiece::SpecialButton, u"button_special.png", 16, 16},
    {SkinPiece::SpecialButtonHover, u"button_special_hover.png", 16, 16},
    {SkinPiece::SpecialButtonPressed, u"button_special_pressed.png", 16, 16},
    {SkinPiece::CloseButton, u"button_close.png", 16, 16},
    {SkinPiece::CloseButtonHover, u"button_close_hover.png", 16, 16},
    {SkinPiece::CloseButtonPressed, u"button_close_pressed.png", 16, 16},
    {SkinPiece::CategoryNormal, u"category_normal.png", 31, 39},
    {SkinPiece::CategoryHover, u"category_hover.png", 31, 39},
    {SkinPiece::CategorySelected, u"category_selected.png", 31, 39},
    {SkinPiece::TabSource, u"tab_source.png", 40, 60},
    {SkinPiece::Indicators, u"indicators.png", 30, 30},
};

// ":/skin/<file name>".
QString skinResourcePath(SkinPiece piece);

QImage skinImage(SkinPiece piece);

// Needs a QGuiApplication.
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

// A tab picture `width` pixels wide and 19 high from the 40 x 60 tab source: column 20 of the
// look's rows repeated across the width, its columns 0-1 at the left and 38-39 at the right end.
QImage skinTabPicture(const QImage &source, int width, TabLook look);
