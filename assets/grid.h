#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>

namespace art {

struct Edges
{
    double left, top, right, bottom;
};

// Geometry for one pixel size. Large designs are given in units of a 32-unit square; box() and
// at() round them to whole pixels. Small designs are given directly in pixels of 16.
class Grid final
{
public:
    explicit Grid(int size) : m_size(size), m_scale(size / 32.0) {}

    int size() const { return m_size; }
    bool small() const { return m_size <= 16; }
    double at(double units) const { return std::round(units * m_scale); }
    double unit(double units) const { return units * m_scale; }
    QPointF point(double x, double y) const { return {unit(x), unit(y)}; }
    QRectF box(const Edges &e) const
    {
        return QRectF(QPointF(at(e.left), at(e.top)), QPointF(at(e.right), at(e.bottom)));
    }
    QRectF box(const Edges &small, const Edges &large) const
    {
        return this->small()
                   ? QRectF(QPointF(small.left, small.top), QPointF(small.right, small.bottom))
                   : box(large);
    }
    double pick(double small, double large) const { return this->small() ? small : unit(large); }
    // Width of a gap cut between overlapping shapes, and of a thin line.
    double gap() const { return m_size >= 32 ? 2 : 1; }
    double line() const { return m_size >= 32 ? 2 : 1; }

private:
    int m_size;
    double m_scale;
};

} // namespace art
