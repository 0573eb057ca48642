#pragma once

#include <array>

// The five view modes of a section, numbered as stored in its view field:
// 1 small icons, titles right; 2 small icons only; 3 large icons, titles under;
// 4 large icons only; 5 large icons, titles right.
struct ViewModeInfo
{
    int iconSize;       // h: icon side in pixels
    int titleWidth;     // l: room reserved for a title
    int titleAllowance; // b: extra row height for a title
    bool hasTitle;
};

inline constexpr int kViewModeCount = 5;
inline constexpr std::array<ViewModeInfo, kViewModeCount> kViewModes{{
    {16, 72, 10, true},
    {16, 0, 0, false},
    {32, 72, 10, true},
    {32, 0, 0, false},
    {32, 72, 10, true},
}};

// A damaged view field can name any digit; such a section is shown in mode 1.
constexpr int checkedViewMode(int mode)
{
    return mode >= 1 && mode <= kViewModeCount ? mode : 1;
}

constexpr const ViewModeInfo &viewModeInfo(int mode)
{
    return kViewModes[checkedViewMode(mode) - 1];
}

// Written by every grid layout. cellWidth and rowHeight size the drop cells; rowHeight is also
// the scroll step, which outside mode 3 is 5 pixels less than the row pitch.
struct GridMetrics
{
    int cellWidth = 0;
    int rowHeight = 0;

    bool operator==(const GridMetrics &) const = default;
};

constexpr GridMetrics gridMetrics(int viewMode)
{
    const ViewModeInfo &m = viewModeInfo(viewMode);
    if (checkedViewMode(viewMode) == 3)
        return {m.titleWidth + 10, m.iconSize + m.titleAllowance + 15};
    return {m.iconSize + m.titleWidth, m.iconSize + 5};
}
