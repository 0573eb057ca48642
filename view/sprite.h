#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>

#include <optional>

class QPainter;

// One picture or one text placed on a sprite canvas: a value. A template holds one as its
// content and the canvas copies it when it creates a sprite, so a text is measured once, when
// it is set, and never while painting.
class Sprite final
{
public:
    // The sprite becomes a picture sprite as large as the picture; its transparency is kept.
    void setPicture(const QPixmap &picture);
    // The sprite becomes a text sprite without background, as wide as the text advances and
    // as high as a line of the font.
    void setText(const QString &text, const QFont &font, const QColor &colour);

    bool isText() const { return m_isText; }
    const QPixmap &picture() const { return m_picture; }
    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }
    QColor colour() const { return m_colour; }
    // Colour of the text; the size does not change.
    void setColour(const QColor &colour) { m_colour = colour; }

    QPoint pos() const { return m_pos; }
    void moveTo(QPoint pos) { m_pos = pos; }
    QSize size() const { return m_size; }
    QRect rect() const { return {m_pos, m_size}; }
    // The pixels painting may touch: the rectangle, and for a text the ink that may overhang it.
    QRect paintBounds() const { return m_ink.translated(m_pos); }

    // Degrees, 0 = up, 90 = right, 180 = down: the direction advance() moves in.
    int heading() const { return m_heading; }
    void setHeading(int degrees) { m_heading = degrees; }
    // Sprites of a higher layer paint above those of a lower one whenever they were made.
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    void paint(QPainter &painter) const;

private:
    QPixmap m_picture;
    QString m_text;
    QFont m_font;
    QFont m_paintFont; // m_font without its underline, which is drawn as m_underline
    QRect m_underline; // relative to the top-left corner; empty when not underlined
    QColor m_colour = Qt::black;
    // Laid out when first painted: a grid of thousands shapes only the titles on screen.
    mutable std::optional<QStaticText> m_staticText;
    QPoint m_pos;
    QSize m_size;
    QRect m_ink; // relative to the top-left corner
    int m_heading = 0;
    int m_layer = 0;
    bool m_isText = false;
};
