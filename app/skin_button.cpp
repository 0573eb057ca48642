#include "app/skin_button.h"

#include <QPainter>

SkinButton::SkinButton(const QString &name, const QString &toolTip, QWidget *parent) : QAbstractButton(parent)
{
    const QString base = QStringLiteral(":/skin/button_") + name;
    m_normal = QPixmap(base + QStringLiteral(".png"));
    m_hover = QPixmap(base + QStringLiteral("_hover.png"));
    m_pressed = QPixmap(base + QStringLiteral("_pressed.png"));
    if (m_hover.isNull())
        m_hover = m_normal;
    if (m_pressed.isNull())
        m_pressed = m_hover;
    setToolTip(toolTip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void SkinButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = isDown() ? m_pressed : (underMouse() ? m_hover : m_normal);
    painter.drawPixmap(0, 0, picture);
}
