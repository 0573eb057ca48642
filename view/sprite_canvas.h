#pragma once

#include "view/sprite.h"

#include <QBrush>
#include <QPen>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class SpriteTemplate;

// A child window showing sprites above a background colour or picture, with a drawing layer
// for lines and frames between the two. Coordinates are the canvas's own pixels, origin at the
// top-left corner, y downwards.
//
// Sprites paint in order of layer, then of creation: a sprite created later is drawn above the
// earlier ones of its layer. They may lie partly or wholly outside the canvas and are clipped.
// A sprite is named by a non-zero id that is never given to another sprite of this canvas, so
// an id kept after its sprite is gone stays harmless: operations on it are ignored and queries
// answer 0 or an empty text.
class SpriteCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpriteCanvas)

public:
    enum class PenStyle
    {
        Solid = 1,
        Dotted = 3
    };
    enum class BrushStyle
    {
        None,
        Solid
    };

    explicit SpriteCanvas(QWidget *parent = nullptr);
    ~SpriteCanvas() override;

    // How the background picture covers the canvas.
    enum class PictureLayout
    {
        Unscaled, // from the top-left corner, as it is
        Fill,     // scaled to cover the whole canvas, its proportions kept, centred
        Tile,     // repeated from the top-left corner
    };

    // The background: the colour everywhere, the picture (when set) over it.
    void setBackgroundColour(const QColor &colour);
    QColor backgroundColour() const { return m_backgroundColour; }
    void setBackgroundPicture(const QPixmap &picture,
                              PictureLayout layout = PictureLayout::Unscaled);
    const QPixmap &backgroundPicture() const { return m_backgroundPicture; }
    PictureLayout backgroundLayout() const { return m_backgroundLayout; }
    // A faint line of text in the middle of the canvas, over the background and under the
    // drawing layer; empty for none.
    void setPlaceholderText(const QString &text);
    QString placeholderText() const { return m_placeholderText; }

    // A copy of the template's current content with its top-left corner at (x, y); returns its
    // id, or 0 in the one case it cannot be made: about a million sprites alive at once.
    int createSprite(const SpriteTemplate &spriteTemplate, int x, int y);
    // Room for count more sprites, made without moving the others: a caller about to make
    // thousands asks first, so the sprites are not copied again and again as they grow.
    void reserveSprites(int count);
    void destroySprite(int id);
    // Destroys each sprite of ids and empties the list.
    void destroySprites(QList<int> &ids);
    void destroyAllSprites();
    bool spriteExists(int id) const;
    int spriteCount() const { return m_spriteCount; }
    // The sprite, or nullptr when it is gone. The pointer lasts until the next change of sprites.
    const Sprite *sprite(int id) const;

    void moveSprite(int id, int x, int y);
    int spriteLeft(int id) const;
    int spriteTop(int id) const;
    int spriteWidth(int id) const;
    int spriteHeight(int id) const;

    // The sprite shows the text from now on, in the font and colour given, or else in those it
    // had (a picture sprite takes the template's defaults); its size follows the text.
    void setSpriteText(int id, const QString &text, const std::optional<QFont> &font = {},
                       const std::optional<QColor> &colour = {});
    QString getSpriteText(int id) const;
    void setSpritePicture(int id, const QPixmap &picture);

    // Degrees, 0 = up, 90 = right, 180 = down, 270 = left; advance() moves the sprite that many
    // pixels that way, rounded to whole pixels.
    void setHeading(int id, int degrees);
    void advance(int id, int pixels);

    // The topmost sprite whose rectangle holds the point, 0 for none.
    int spriteAt(QPoint point) const;

    // Sprites of the layer show only inside clip, and spriteAt finds them only there; a null
    // rectangle (the default) leaves them clipped by the canvas alone.
    void setLayerClip(int layer, const QRect &clip);
    QRect layerClip(int layer) const;

    // The drawing layer: shapes stay until clearDrawing(); sprites are not touched.
    void clearDrawing();
    // A line in the pen, both end points included.
    void drawLine(int x1, int y1, int x2, int y2);
    // A frame in the pen through both corners, filled with the brush; the corners are rounded by
    // ellipses cornerWidth wide and cornerHeight high.
    void drawRoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);

    // The keyboard's focus mark: a frame through both corners of frame, above the sprites, which
    // clearDrawing() leaves alone; a null rectangle removes it.
    void setFocusFrame(const QRect &frame);
    QRect focusFrame() const { return m_focusFrame; }

    void setPenStyle(PenStyle style);
    void setPenColour(const QColor &colour);
    void setBrushStyle(BrushStyle style);
    void setBrushColour(const QColor &colour);
    PenStyle penStyle() const { return m_penStyle; }
    QColor penColour() const { return m_penColour; }
    BrushStyle brushStyle() const { return m_brushStyle; }
    QColor brushColour() const { return m_brushColour; }

signals:
    // A left click: the press fell on this canvas and the release on the sprite, the topmost
    // one under the pointer once leftButtonUp has been handled.
    void spriteClicked(int id);
    // Every move of the pointer over the canvas or its sprites, and while a button pressed
    // here is held; both signals carry the same position.
    void pointerMoved(int x, int y);
    void mouseMoved(int x, int y);
    void leftButtonDown(int x, int y);
    void leftButtonUp(int x, int y);
    void rightButtonDown(int x, int y);
    void rightButtonUp(int x, int y);
    // Whole wheel steps, negative when the wheel is turned towards the user.
    void wheel(int distance);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Sprites live in slots; the live ones form a list in paint order. An id is the slot's
    // number plus one in its low bits and the slot's generation above them.
    struct Slot
    {
        Sprite sprite;
        int generation = 0;
        int previous = -1;
        int next = -1;
        bool alive = false;
    };
    struct Shape
    {
        bool isLine = false;
        QPoint from, to; // a frame's top-left and bottom-right corners
        int cornerWidth = 0, cornerHeight = 0;
        QPen pen;
        QBrush brush;
        QRect bounds;
    };

    Slot *slotOf(int id);
    const Slot *slotOf(int id) const;
    void link(int slot);
    void unlink(int slot);
    void release(int slot);
    void addShape(Shape shape);
    void repaintChange(const QRect &before, const QRect &after);
    void paintBackground(QPainter &painter, const QRect &exposed);

    std::vector<Slot> m_slots;
    std::vector<int> m_freeSlots;
    std::map<int, int> m_layerEnds; // layer -> its last slot in paint order
    std::map<int, QRect> m_layerClips;
    int m_first = -1;
    int m_last = -1;
    int m_spriteCount = 0;

    QColor m_backgroundColour;
    QPixmap m_backgroundPicture;
    PictureLayout m_backgroundLayout = PictureLayout::Unscaled;
    QPixmap m_filledPicture; // the picture scaled for the canvas's size, when it fills it
    QString m_placeholderText;

    std::vector<Shape> m_shapes;
    QRect m_shapeBounds;
    QRect m_focusFrame;
    PenStyle m_penStyle = PenStyle::Solid;
    QColor m_penColour;
    BrushStyle m_brushStyle = BrushStyle::None;
    QColor m_brushColour;

    int m_wheelRemainder = 0;
    bool m_leftPressedHere = false;
};
