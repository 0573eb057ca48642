/*
 * Keeps one Sprite as the content and edits it in place. Text is always laid out with the stored
 * font and colour, so those setters reach the content only while it holds text.
 */
#include "view/sprite_template.h"

SpriteTemplate::SpriteTemplate() : m_textColour(Qt::black)
{
    // An empty picture, so the template has content before either setter is called.
    m_content.setPicture(QPixmap());
}

void SpriteTemplate::setPicture(const QPixmap &picture)
{
    m_content.setPicture(picture);
}

void SpriteTemplate::setText(const QString &text)
{
    m_content.setText(text, m_font, m_textColour);
}

void SpriteTemplate::setFont(const QFont &font)
{
    m_font = font;
    if (m_content.isText())
        m_content.setText(m_content.text(), m_font, m_textColour);
}

void SpriteTemplate::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    if (m_content.isText())
        m_content.setColour(colour);
}
