#pragma once

#include <QRgb>

// Colours of the window skin. The skin pictures are drawn with them, and the program paints
// its own grounds with the same values so the two meet without a seam.

// Skin pixels of exactly this colour lie outside the window and are cut from its shape. Only the
// four corner pieces hold it, outside their rounded corners.
inline constexpr QRgb kSkinKeyColour = qRgb(0xff, 0xff, 0x00);

// The colours of one look of the skin: the light one and the dark one are drawn from the same
// shapes with these.
struct SkinColours
{
    // The ground of the shortcut grid; the scroll indicators are drawn to sit on it.
    QRgb gridGround;
    // The ground of the section tab strip. Tabs and grid lie on it one pixel in from its sides
    // and 20 pixels apart, so it shows as the thin lines between the tabs and beside the grid.
    QRgb stripGround;
    // The ground of the category bar, the right edge, the bottom bar and the foot of the header.
    // A category cell that is not selected is this colour.
    QRgb frameGround;
    // The one-pixel line round the window below the header.
    QRgb frameBorder;
    // The header band: a vertical gradient from top to bottom, edged in the darker colour.
    QRgb headerTop;
    QRgb headerBottom;
    QRgb headerBorder;
    // A tab and a hovered tab: a gradient from top to bottom, a one-pixel line on top (head) and
    // one at the foot.
    QRgb tabTop, tabBottom, tabFoot, tabHead;
    QRgb hoverTabTop, hoverTabBottom, hoverTabFoot;
    // The open section's tab is the grid's ground under a two-pixel head of this colour.
    QRgb openTabHead;
    // The selected category's plate (a gradient) and the hovered one's (with its alpha).
    QRgb plateTop, plateBottom;
    QRgb hoverPlate;
    // Titles drawn on the tabs and, unless a shortcut has its own colour, on the grid.
    QRgb text;
};

inline constexpr SkinColours kLightSkin{
    qRgb(0xff, 0xff, 0xff), qRgb(0xc8, 0xd5, 0xe5), qRgb(0xe9, 0xef, 0xf7),
    qRgb(0x9d, 0xb0, 0xc7), qRgb(0x3d, 0x86, 0xe0), qRgb(0x2a, 0x68, 0xc4),
    qRgb(0x1f, 0x50, 0x98), qRgb(0xfb, 0xfd, 0xff), qRgb(0xe7, 0xee, 0xf6),
    qRgb(0xd6, 0xe0, 0xec), qRgb(0xff, 0xff, 0xff), qRgb(0xf4, 0xf9, 0xff),
    qRgb(0xd9, 0xe9, 0xfb), qRgb(0x9f, 0xc6, 0xf0), qRgb(0x2f, 0x72, 0xd0),
    qRgb(0xff, 0xff, 0xff), qRgb(0xf0, 0xf6, 0xfd), qRgba(0xff, 0xff, 0xff, 150),
    qRgb(0x00, 0x00, 0x00)};

// The same window at night: slate grounds, a deeper blue band, light titles.
inline constexpr SkinColours kDarkSkin{
    qRgb(0x1e, 0x22, 0x28), qRgb(0x3a, 0x45, 0x53), qRgb(0x2a, 0x30, 0x39),
    qRgb(0x4d, 0x5c, 0x70), qRgb(0x2a, 0x5f, 0xa8), qRgb(0x1f, 0x4a, 0x8a),
    qRgb(0x15, 0x33, 0x63), qRgb(0x34, 0x3c, 0x48), qRgb(0x2c, 0x33, 0x3d),
    qRgb(0x45, 0x50, 0x5e), qRgb(0x44, 0x4e, 0x5b), qRgb(0x35, 0x45, 0x5a),
    qRgb(0x2d, 0x3b, 0x4e), qRgb(0x4a, 0x7f, 0xc4), qRgb(0x5e, 0xa8, 0xef),
    qRgb(0x3b, 0x45, 0x53), qRgb(0x33, 0x3c, 0x48), qRgba(0xff, 0xff, 0xff, 30),
    qRgb(0xe6, 0xeb, 0xf2)};

// The light look's colours by name, as the rest of the program has long used them.
inline constexpr QRgb kSkinGridGround = kLightSkin.gridGround;
inline constexpr QRgb kSkinStripGround = kLightSkin.stripGround;
inline constexpr QRgb kSkinFrameGround = kLightSkin.frameGround;
inline constexpr QRgb kSkinFrameBorder = kLightSkin.frameBorder;
inline constexpr QRgb kSkinHeaderTop = kLightSkin.headerTop;
inline constexpr QRgb kSkinHeaderBottom = kLightSkin.headerBottom;
inline constexpr QRgb kSkinHeaderBorder = kLightSkin.headerBorder;
