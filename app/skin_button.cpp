#include "app/skin_button.h"

#include <QPainter>

SkinButton::SkinButton(SkinPiece normal, SkinPiece hover, SkinPiece pressed, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent), m_normal(skinPicture(normal)), m_hover(skinPicture(hover)),
      m_pressed(skinPicture(pressed))
{
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // It draws no focus: the keyboard stays with the window's canvases.
    setFocusPolicy(Qt::NoFocus);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = isDown() ? m_pressed : (underMouse() ? m_hover : m_normal);
    painter.drawPixmap(0, 0, picture);
}
