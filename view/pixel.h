#pragma once

// Positions are worked out in reals and truncated toward zero when a sprite is placed, so a
// negative half pixel goes up (-2.5 gives -2), not down as floor would.
inline int truncatePixel(double value)
{
    return static_cast<int>(value);
}
