#include "view/sprite.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

void Sprite::setPicture(const QPixmap &picture)
{
    m_isText = false;
    m_picture = picture;
    m_text.clear();
    m_staticText.reset();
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
    // Glyphs of italic or bold faces may reach a little beyond their advance. Measuring their ink
    // would shape the text a second time and double the cost of loading a section; a margin of
    // a quarter line covers them.
    const int reach = metrics.height() / 4;
    m_ink = QRect({0, 0}, m_size).adjusted(-reach, -reach, reach, reach);

    // The underline is drawn as a line of its own under the whole advance: drawn with the text,
    // its length would follow the shaped glyph runs, and it could reach outside the ink
    // rectangle, where no repaint clears it.
    m_paintFont = font;
    m_underline = QRect();
    if (font.underline()) {
        m_paintFont.setUnderline(false);
        const int thickness = std::max(1, metrics.lineWidth());
        const int y = std::min(metrics.ascent() + std::max(1, metrics.underlinePos()),
                               m_size.height() - thickness);
        m_underline = QRect(0, y, m_size.width(), thickness);
    }

    m_staticText.reset();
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
    if (painter.font() != m_paintFont)
        painter.setFont(m_paintFont);
    painter.setPen(m_colour);
    if (!m_staticText) {
        m_staticText.emplace(m_text);
        m_staticText->setTextFormat(Qt::PlainText);
        m_staticText->setPerformanceHint(QStaticText::AggressiveCaching);
    }
    painter.drawStaticText(m_pos, *m_staticText);
    if (!m_underline.isEmpty())
        painter.fillRect(m_underline.translated(m_pos), m_colour);
}
