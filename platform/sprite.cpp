/*
 * Sprite holds either a pixmap or a line of plain text with its font and colour. Each setter
 * clears the other kind and records a layout size and an ink rectangle, and paint draws whichever
 * kind is set at m_pos.
 */
#include "platform/sprite.h"

#include <QFontMetrics>
#include <QPainter>

namespace platform {

void Sprite::setPicture(const QPixmap &picture)
{
    m_isText = false;
    m_picture = picture;
    m_text.clear();
    m_staticText = QStaticText();
    // The size is in device-independent pixels: a 200×100 pixmap at ratio 2 gives 100×50.
    m_size = picture.deviceIndependentSize().toSize();
    m_ink = QRect({0, 0}, m_size);
}

void Sprite::setText(const QString &text, const QFont &font, const QColor &colour)
{
    m_isText = true;
    m_picture = QPixmap();
    m_text = text;
    m_font = font;
    m_colour = colour;

    const QFontMetrics metrics(font);
    m_size = QSize(metrics.horizontalAdvance(text), metrics.height());
    m_ink = QRect({0, 0}, m_size);
    // The ink rectangle grows to glyphs reaching outside the advance box; boundingRect is measured
    // from the baseline, so it is moved down by the ascent.
    if (!text.isEmpty())
        m_ink |= metrics.boundingRect(text).translated(0, metrics.ascent());

    m_staticText = QStaticText(text);
    m_staticText.setTextFormat(Qt::PlainText);
    m_staticText.setPerformanceHint(QStaticText::AggressiveCaching);
    // Laid out once here for this font and an identity transform, so paint does no layout.
    m_staticText.prepare(QTransform(), font);
}

void Sprite::paint(QPainter &painter) const
{
    if (!m_isText) {
        if (!m_picture.isNull())
            painter.drawPixmap(m_pos, m_picture);
        return;
    }
    if (m_text.isEmpty())
        return;
    // Font changes are not free; runs of titles share one font.
    if (painter.font() != m_font)
        painter.setFont(m_font);
    painter.setPen(m_colour);
    painter.drawStaticText(m_pos, m_staticText);
}

} // namespace platform
