#pragma once

#include "view/sprite.h"

// What sprites are made from: a window keeps a few templates, sets a picture or a text on one
// and creates sprites from it. The content set last wins: after setText() the template makes
// text sprites, after setPicture() picture sprites. Font, text colour and layer are kept
// until changed and apply to the sprites created afterwards.
class SpriteTemplate final
{
public:
    SpriteTemplate();

    void setPicture(const QPixmap &picture);
    void setText(const QString &text);
    // A text already set is measured again in the new font.
    void setFont(const QFont &font);
    void setTextColour(const QColor &colour);
    // The layer of the sprites made from now on (see Sprite::layer); 0 at first.
    void setLayer(int layer) { m_content.setLayer(layer); }

    // Extent of the current content, in pixels.
    int templateWidth() const { return m_content.size().width(); }
    int templateHeight() const { return m_content.size().height(); }

    const QFont &font() const { return m_font; }
    QColor textColour() const { return m_textColour; }
    int layer() const { return m_content.layer(); }
    // The sprite a canvas copies, at (0, 0).
    const Sprite &content() const { return m_content; }

private:
    Sprite m_content;
    QFont m_font;
    QColor m_textColour;
};
