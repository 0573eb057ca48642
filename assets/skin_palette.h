#pragma once

#include <QRgb>

// Colours of the window skin. The skin pictures are drawn with them, and the program paints
// its own grounds with the same values so the two meet without a seam.

// Skin pixels of exactly this colour lie outside the window and are cut from its shape. Only the
// four corner pieces hold it, outside their rounded corners.
inline constexpr QRgb kSkinKeyColour = qRgb(0xff, 0xff, 0x00);

// The ground of the shortcut grid; the scroll indicators are drawn to sit on it.
inline constexpr QRgb kSkinGridGround = qRgb(0xff, 0xff, 0xff);

// The ground of the section tab strip. Tabs and grid lie on it one pixel in from its sides and
// 20 pixels apart, so it shows as the thin lines between the tabs and beside the grid.
inline constexpr QRgb kSkinStripGround = qRgb(0xc8, 0xd5, 0xe5);

// The ground of the category bar, the right edge, the bottom bar and the foot of the header.
// A category cell that is not selected is this colour.
inline constexpr QRgb kSkinFrameGround = qRgb(0xe9, 0xef, 0xf7);

// The one-pixel line round the window below the header.
inline constexpr QRgb kSkinFrameBorder = qRgb(0x9d, 0xb0, 0xc7);

// The header band: a vertical gradient from top to bottom, edged in the darker colour.
inline constexpr QRgb kSkinHeaderTop = qRgb(0x3d, 0x86, 0xe0);
inline constexpr QRgb kSkinHeaderBottom = qRgb(0x2a, 0x68, 0xc4);
inline constexpr QRgb kSkinHeaderBorder = qRgb(0x1f, 0x50, 0x98);
