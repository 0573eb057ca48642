/*
 * Resizes the window from a border strip. A left press first asks the window system to run its own
 * resize. Only when that is refused does the handle record the press point and starting geometry,
 * then recompute the geometry on each move until release.
 */
#include "app/resize_handle.h"

#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace {
Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // The top-left and bottom-right corners slope down to the right; the other two corners
        // slope the other way.
        const bool falling = (edges & Qt::TopEdge) == bool(edges & Qt::LeftEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}
} // namespace

ResizeHandle::ResizeHandle(Qt::Edges edges, QWidget *window) : QWidget(window), m_edges(edges)
{
    setCursor(cursorFor(edges));
    setAttribute(Qt::WA_NoSystemBackground);
}

void ResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QWindow *handle = window()->windowHandle();
    // When startSystemResize returns false, or there is no native window, the manual drag below
    // takes over.
    if (handle && handle->startSystemResize(m_edges)) {
        emit systemResizeStarted();
        return;
    }
    m_dragging = true;
    m_pressPoint = event->globalPosition().toPoint();
    m_startGeometry = window()->geometry();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    QWidget *w = window();
    const QPoint d = event->globalPosition().toPoint() - m_pressPoint;
    const QSize min = w->minimumSize(), max = w->maximumSize();
    QRect r = m_startGeometry;
    if (m_edges & Qt::LeftEdge)
        r.setLeft(std::clamp(r.left() + d.x(), r.right() + 1 - max.width(), r.right() + 1 - min.width()));
    if (m_edges & Qt::RightEdge)
        r.setWidth(std::clamp(r.width() + d.x(), min.width(), max.width()));
    if (m_edges & Qt::TopEdge)
        r.setTop(std::clamp(r.top() + d.y(), r.bottom() + 1 - max.height(), r.bottom() + 1 - min.height()));
    if (m_edges & Qt::BottomEdge)
        r.setHeight(std::clamp(r.height() + d.y(), min.height(), max.height()));
    w->setGeometry(r);
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    emit resizeFinished();
}
