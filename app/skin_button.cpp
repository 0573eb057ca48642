#include "app/skin_button.h"

#include <QPainter>

SkinButton::SkinButton(SkinPiece normal, SkinPiece hover, SkinPiece pressed, const QString &toolTip,
                       QWidget *parent)
    : QAbstractButton(parent), m_pieces{normal, hover, pressed}
{
    takePictures();
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // It draws no focus: the keyboard stays with the window's canvases.
    setFocusPolicy(Qt::NoFocus);
}

void SkinButton::takePictures()
{
    m_look = skinLook();
    m_normal = skinPicture(m_pieces[0]);
    m_hover = skinPicture(m_pieces[1]);
    m_pressed = skinPicture(m_pieces[2]);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    if (m_look != skinLook())
        takePictures();
    QPainter painter(this);
    const QPixmap &picture = isDown() ? m_pressed : (underMouse() ? m_hover : m_normal);
    painter.drawPixmap(0, 0, picture);
}
