#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// A thin strip along the window's border that resizes the window by one or two edges. The
// system's own sizing loop is used where the window system offers it; elsewhere (no window
// manager) the handle follows the pointer itself. The window's size limits bound the result.
class ResizeHandle final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResizeHandle)

public:
    ResizeHandle(Qt::Edges edges, QWidget *window);

    Qt::Edges edges() const { return m_edges; }

    // True while the handle itself follows the pointer.
    bool isDragging() const { return m_dragging; }

signals:
    // A resize that the handle followed itself has ended.
    void resizeFinished();
    // The window system took over the resize; it does not tell when it ends.
    void systemResizeStarted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::Edges m_edges;
    bool m_dragging = false;
    QPoint m_pressPoint;
    QRect m_startGeometry;
};
