/*
 * Paints a small clickable tile of one of two kinds. A swatch is filled with its colour and
 * framed, with a corner tile while hovered or pressed; a picture box centres its pixmap and draws
 * a rounded frame on hover. Mouse handling tracks hover and press, and a Browse box drops one
 * pixel while held and returns to its row on release.
 */
#include "shortcuts/picture_box.h"

#include "view/look.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTileSize = 14;
} // namespace

PictureBox::PictureBox(Kind kind, const QRect &at, QWidget *parent) : QWidget(parent), m_kind(kind), m_rowTop(at.top())
{
    setGeometry(at);
}

PictureBox::~PictureBox() = default;

void PictureBox::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void PictureBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    if (m_kind == Kind::Swatch) {
        p.fillRect(rect(), m_colour);
        const look::Colours &colours = look::colours();
        p.setPen(colours.swatchFrame);
        p.drawRect(1, 1, w - 3, h - 3);
        if (m_pressed || m_marked)
            p.fillRect(2, 2, kTileSize, kTileSize,
                       m_pressed ? colours.pressTile : colours.hoverTile);
        return;
    }
    if (!m_picture.isNull()) {
        // The pixmap is centred by its device-independent size, so a high-DPI picture is placed by
        // its logical size and not by its pixel count.
        const QSize size = m_picture.deviceIndependentSize().toSize();
        p.drawPixmap((w - size.width()) / 2, (h - size.height()) / 2, m_picture);
    }
    if (m_marked && !m_pressed) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(look::colours().swatchFrame);
        p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 2, 2);
    }
}

void PictureBox::enterEvent(QEnterEvent *)
{
    m_marked = true;
    update();
}

void PictureBox::leaveEvent(QEvent *)
{
    m_marked = false;
    update();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    if (m_kind == Kind::Browse)
        move(x(), m_rowTop + 1);
    update();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    m_marked = false;
    if (m_kind == Kind::Browse)
        move(x(), m_rowTop);
    update();
    // clicked fires only when a left press that began on the box is released inside it, so
    // dragging out before release cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}
