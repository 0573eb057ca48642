/*
 * Keeps every sprite in a slot of a growing vector and hands out ids made of the slot number and
 * the slot's generation, so an id of a destroyed sprite finds nothing even once its slot is
 * reused. The live slots are also chained in a doubly linked list in layer order, and m_layerEnds
 * holds each layer's last slot so a new sprite is linked in after it. Painting goes background,
 * placeholder text, drawn shapes, sprites (each layer under its own clip), then the focus frame on
 * top. Mouse and wheel input come out as signals in canvas pixels.
 */
#include "view/sprite_canvas.h"

#include "view/sprite_template.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QtMath>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// An id keeps the slot number plus one in its low bits, the slot's generation above them. A
// slot whose generation would run out is retired, never reused, so no id comes back.
constexpr int kSlotBits = 20;
// Twenty low bits give 1048575 as the mask; slot 4 in its generation 2 gets the id (2 << 20) | 5 =
// 2097157, and slot 0 in generation 0 gets 1.
constexpr int kSlotMask = (1 << kSlotBits) - 1;
constexpr int kMaxSlots = kSlotMask; // slot + 1 must fit the low bits
// INT_MAX >> 20 is 2047, so a generation shifted up by 20 bits stays below the sign bit and every
// id is positive; 0 is never an id.
constexpr int kMaxGeneration = INT_MAX >> kSlotBits;

// The keyboard's focus mark: a blue that stands out from the grey hover mark and the skins.
const QColor kFocusColour(0x1E, 0x5A, 0xC8);
constexpr int kWheelStep = 120; // angle delta of one notch, in eighths of a degree

// Floors rather than truncates, so a pointer at x = -0.5 just left of the canvas maps to -1, not
// to the pixel 0 inside it.
QPoint pixelOf(QPointF position)
{
    return {qFloor(position.x()), qFloor(position.y())};
}

} // namespace

SpriteCanvas::SpriteCanvas(QWidget *parent)
    : QWidget(parent), m_backgroundColour(Qt::white), m_penColour(Qt::black),
      m_brushColour(Qt::white)
{
    // Moves with no button held still reach mouseMoveEvent, so hover works.
    setMouseTracking(true);
    // paintEvent fills the whole exposed rectangle with the background colour first, so Qt need
    // not erase it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SpriteCanvas::~SpriteCanvas() = default;

void SpriteCanvas::setBackgroundColour(const QColor &colour)
{
    m_backgroundColour = colour;
    update();
}

void SpriteCanvas::setBackgroundPicture(const QPixmap &picture, PictureLayout layout)
{
    m_backgroundPicture = picture;
    m_backgroundLayout = layout;
    // Dropping the scaled copy makes the next Fill paint scale the new picture.
    m_filledPicture = QPixmap();
    update();
}

void SpriteCanvas::setPlaceholderText(const QString &text)
{
    // Equal text returns early, with no repaint.
    if (text == m_placeholderText)
        return;
    m_placeholderText = text;
    update();
}

void SpriteCanvas::paintBackground(QPainter &painter, const QRect &exposed)
{
    painter.fillRect(exposed, m_backgroundColour);
    if (!m_backgroundPicture.isNull()) {
        switch (m_backgroundLayout) {
        case PictureLayout::Unscaled:
            painter.drawPixmap(0, 0, m_backgroundPicture);
            break;
        case PictureLayout::Tile:
            painter.drawTiledPixmap(rect(), m_backgroundPicture);
            break;
        case PictureLayout::Fill: {
            // Scaled once per size of the canvas, at the screen's pixels.
            const qreal ratio = devicePixelRatioF();
            const QSize pixels = size() * ratio;
            // The scaled copy is cached by its size in device pixels. With a 400 × 300 canvas at
            // ratio 1.5 the target is 600 × 450; an 800 × 400 picture scales by 1.125 to 900 × 450
            // and is cropped 150 pixels in from the left, keeping its middle.
            if (m_filledPicture.size() != pixels) {
                const QPixmap scaled = m_backgroundPicture.scaled(
                    pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                m_filledPicture = scaled.copy(QRect(QPoint((scaled.width() - pixels.width()) / 2,
                                                           (scaled.height() - pixels.height()) / 2),
                                                    pixels));
                m_filledPicture.setDevicePixelRatio(ratio);
            }
            painter.drawPixmap(0, 0, m_filledPicture);
            break;
        }
        }
    }
    if (!m_placeholderText.isEmpty()) {
        painter.save();
        // Faint, yet readable at 4.5 : 1 on a light ground and on a dark one.
        painter.setPen(m_backgroundColour.lightness() < 128 ? QColor(0xa0, 0xa8, 0xb4)
                                                            : QColor(0x6b, 0x73, 0x80));
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
        painter.restore();
    }
}

int SpriteCanvas::createSprite(const SpriteTemplate &spriteTemplate, int x, int y)
{
    int slot;
    // A freed slot is reused before the vector grows, the most recently freed first.
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        // A full table yields 0, which slotOf and every caller treat as no sprite.
        if (m_slots.size() >= static_cast<size_t>(kMaxSlots))
            return 0;
        slot = static_cast<int>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot &s = m_slots[slot];
    // The layer comes with the template's content, so link puts the sprite at the end of that
    // layer.
    s.sprite = spriteTemplate.content();
    s.sprite.moveTo({x, y});
    s.alive = true;
    link(slot);
    ++m_spriteCount;
    update(s.sprite.paintBounds());
    return (s.generation << kSlotBits) | (slot + 1);
}

void SpriteCanvas::reserveSprites(int count)
{
    // Room is counted beyond the sprites alive now; a negative count adds nothing, and the reserve
    // never exceeds kMaxSlots.
    const size_t wanted = size_t(m_spriteCount) + size_t(std::max(count, 0));
    if (wanted > m_slots.capacity())
        m_slots.reserve(std::min(wanted, size_t(kMaxSlots)));
}

void SpriteCanvas::destroySprite(int id)
{
    // An id of 0, a stale id or one never made is ignored.
    Slot *s = slotOf(id);
    if (!s)
        return;
    const int slot = static_cast<int>(s - m_slots.data());
    // The old extent is queued for repaint while the sprite still holds its bounds; release below
    // clears the picture.
    update(s->sprite.paintBounds());
    unlink(slot);
    release(slot);
    --m_spriteCount;
}

void SpriteCanvas::destroySprites(QList<int> &ids)
{
    for (int id : std::as_const(ids))
        destroySprite(id);
    ids.clear();
}

void SpriteCanvas::destroyAllSprites()
{
    QRect dirty;
    // Each slot is released without unlinking, since the whole list and m_layerEnds are reset
    // after the loop; the stale links are overwritten by link when the slot is used again. One
    // update of the union replaces one per sprite.
    for (int slot = m_first; slot != -1;) {
        const int next = m_slots[slot].next;
        dirty |= m_slots[slot].sprite.paintBounds();
        release(slot);
        slot = next;
    }
    m_first = m_last = -1;
    m_layerEnds.clear();
    m_spriteCount = 0;
    update(dirty);
}

bool SpriteCanvas::spriteExists(int id) const
{
    return slotOf(id) != nullptr;
}

const Sprite *SpriteCanvas::sprite(int id) const
{
    const Slot *s = slotOf(id);
    return s ? &s->sprite : nullptr;
}

void SpriteCanvas::moveSprite(int id, int x, int y)
{
    Slot *s = slotOf(id);
    // A move to the same place costs no repaint.
    if (!s || s->sprite.pos() == QPoint(x, y))
        return;
    const QRect before = s->sprite.paintBounds();
    s->sprite.moveTo({x, y});
    repaintChange(before, s->sprite.paintBounds());
}

int SpriteCanvas::spriteLeft(int id) const
{
    const Slot *s = slotOf(id);
    return s ? s->sprite.pos().x() : 0;
}

int SpriteCanvas::spriteTop(int id) const
{
    const Slot *s = slotOf(id);
    return s ? s->sprite.pos().y() : 0;
}

int SpriteCanvas::spriteWidth(int id) const
{
    const Slot *s = slotOf(id);
    return s ? s->sprite.size().width() : 0;
}

int SpriteCanvas::spriteHeight(int id) const
{
    const Slot *s = slotOf(id);
    return s ? s->sprite.size().height() : 0;
}

void SpriteCanvas::setSpriteText(int id, const QString &text, const std::optional<QFont> &font,
                                 const std::optional<QColor> &colour)
{
    Slot *s = slotOf(id);
    if (!s)
        return;
    const QRect before = s->sprite.paintBounds();
    // An absent font or colour keeps the sprite's own, and the text is measured again, so size and
    // ink may change.
    s->sprite.setText(text, font.value_or(s->sprite.font()), colour.value_or(s->sprite.colour()));
    repaintChange(before, s->sprite.paintBounds());
}

QString SpriteCanvas::getSpriteText(int id) const
{
    const Slot *s = slotOf(id);
    return s ? s->sprite.text() : QString();
}

void SpriteCanvas::setSpritePicture(int id, const QPixmap &picture)
{
    Slot *s = slotOf(id);
    if (!s)
        return;
    const QRect before = s->sprite.paintBounds();
    s->sprite.setPicture(picture);
    repaintChange(before, s->sprite.paintBounds());
}

void SpriteCanvas::setHeading(int id, int degrees)
{
    if (Slot *s = slotOf(id))
        s->sprite.setHeading(degrees);
}

void SpriteCanvas::advance(int id, int pixels)
{
    const Slot *s = slotOf(id);
    if (!s)
        return;
    const double radians = qDegreesToRadians(static_cast<double>(s->sprite.heading()));
    // Heading 0 moves up, because y grows downwards. At heading 90 with 10 pixels, sin gives +10
    // in x and -10·cos 90° rounds to 0 in y.
    const QPoint by(qRound(pixels * std::sin(radians)), qRound(-pixels * std::cos(radians)));
    const QPoint to = s->sprite.pos() + by;
    moveSprite(id, to.x(), to.y());
}

int SpriteCanvas::spriteAt(QPoint point) const
{
    // Goes from the last slot backwards, which is paint order reversed, so the sprite painted on
    // top wins. Only the sprite's rectangle counts, not a text's ink overhang.
    for (int slot = m_last; slot != -1; slot = m_slots[slot].previous) {
        const Slot &s = m_slots[slot];
        if (!s.sprite.rect().contains(point))
            continue;
        const QRect clip = layerClip(s.sprite.layer());
        // A point outside the sprite's layer clip is not on it, so the search goes on to the
        // sprites below.
        if (clip.isNull() || clip.contains(point))
            return (s.generation << kSlotBits) | (slot + 1);
    }
    return 0;
}

void SpriteCanvas::setLayerClip(int layer, const QRect &clip)
{
    if (layerClip(layer) == clip)
        return;
    // A null clip means the layer is unclipped, so its entry is removed rather than stored.
    if (clip.isNull())
        m_layerClips.erase(layer);
    else
        m_layerClips[layer] = clip;
    // The clipped sprites may be anywhere, so the whole canvas is repainted.
    update();
}

QRect SpriteCanvas::layerClip(int layer) const
{
    const auto found = m_layerClips.find(layer);
    return found == m_layerClips.end() ? QRect() : found->second;
}

void SpriteCanvas::clearDrawing()
{
    if (m_shapes.empty())
        return;
    update(m_shapeBounds);
    m_shapes.clear();
    m_shapeBounds = QRect();
}

void SpriteCanvas::setFocusFrame(const QRect &frame)
{
    if (frame == m_focusFrame)
        return;
    // One pixel beyond the frame is repainted, old and new, because the 1-pixel pen straddles its
    // edge.
    update(m_focusFrame.adjusted(-1, -1, 1, 1));
    m_focusFrame = frame;
    update(m_focusFrame.adjusted(-1, -1, 1, 1));
}

void SpriteCanvas::drawLine(int x1, int y1, int x2, int y2)
{
    Shape shape;
    shape.isLine = true;
    shape.from = {x1, y1};
    shape.to = {x2, y2};
    addShape(std::move(shape));
}

void SpriteCanvas::drawRoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    Shape shape;
    shape.from = {qMin(x1, x2), qMin(y1, y2)};
    shape.to = {qMax(x1, x2), qMax(y1, y2)};
    // Negative corner sizes become 0, and paintEvent draws a shape with either corner size 0 as a
    // plain rectangle.
    shape.cornerWidth = qMax(cornerWidth, 0);
    shape.cornerHeight = qMax(cornerHeight, 0);
    // The brush is taken when the shape is drawn; with any style other than Solid it stays the
    // default QBrush, which fills nothing.
    if (m_brushStyle == BrushStyle::Solid)
        shape.brush = QBrush(m_brushColour);
    addShape(std::move(shape));
}

void SpriteCanvas::setPenStyle(PenStyle style)
{
    m_penStyle = style;
}

void SpriteCanvas::setPenColour(const QColor &colour)
{
    m_penColour = colour;
}

void SpriteCanvas::setBrushStyle(BrushStyle style)
{
    m_brushStyle = style;
}

void SpriteCanvas::setBrushColour(const QColor &colour)
{
    m_brushColour = colour;
}

void SpriteCanvas::paintEvent(QPaintEvent *event)
{
    const QRect exposed = event->rect();
    QPainter painter(this);
    // A picture drawn for another pixel ratio than the screen's (the skin's two-pixel pictures
    // at 150 %) is scaled smoothly; pictures of the screen's own ratio are not scaled at all.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter, exposed);

    // m_shapeBounds is the union of all shapes, so an exposure away from every shape skips the
    // loop.
    if (m_shapeBounds.intersects(exposed)) {
        for (const Shape &shape : m_shapes) {
            if (!shape.bounds.intersects(exposed))
                continue;
            painter.setPen(shape.pen);
            painter.setBrush(shape.brush);
            if (shape.isLine)
                painter.drawLine(shape.from, shape.to);
            else if (shape.cornerWidth > 0 && shape.cornerHeight > 0)
                painter.drawRoundedRect(QRectF(shape.from, shape.to), shape.cornerWidth / 2.0,
                                        shape.cornerHeight / 2.0);
            else
                painter.drawRect(QRectF(shape.from, shape.to));
        }
    }

    // Sprites come in layer order, so the clip changes at most once per layer.
    std::optional<int> clippedLayer;
    QRect clip;
    for (int slot = m_first; slot != -1; slot = m_slots[slot].next) {
        const Sprite &sprite = m_slots[slot].sprite;
        // With no clip set for any layer, the painter's clip is never touched.
        if (!m_layerClips.empty() && clippedLayer != sprite.layer()) {
            clippedLayer = sprite.layer();
            clip = layerClip(sprite.layer());
            if (clip.isNull())
                painter.setClipping(false);
            else
                painter.setClipRect(clip);
        }
        // A sprite is painted only if it touches both the exposed area and its layer's clip.
        if (sprite.paintBounds().intersects(exposed) &&
            (clip.isNull() || sprite.paintBounds().intersects(clip)))
            sprite.paint(painter);
    }

    // Above the sprites, so a cell or a tab made of a picture does not hide it.
    if (!m_focusFrame.isNull() && m_focusFrame.adjusted(-1, -1, 1, 1).intersects(exposed)) {
        // Turns off the last layer's clip so the frame is not cut by it.
        painter.setClipping(false);
        painter.setPen(QPen(kFocusColour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(m_focusFrame.topLeft(), m_focusFrame.bottomRight()), 1.5,
                                1.5);
    }
}

void SpriteCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = pixelOf(event->position());
    if (event->button() == Qt::LeftButton) {
        // Remembers a left press inside the canvas; a release that comes without one, such as
        // after a press elsewhere, makes no click.
        m_leftPressedHere = true;
        emit leftButtonDown(at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        emit rightButtonDown(at.x(), at.y());
    }
}

void SpriteCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = pixelOf(event->position());
    if (event->button() == Qt::LeftButton) {
        // Reads and resets the flag in one step, so each press yields at most one click.
        const bool pressedHere = std::exchange(m_leftPressedHere, false);
        // A handler may close the window this canvas belongs to.
        const QPointer<SpriteCanvas> alive(this);
        emit leftButtonUp(at.x(), at.y());
        if (!alive || !pressedHere)
            return;
        // The hit test uses the release point, so the click goes to the sprite under the pointer
        // when the button comes up.
        if (const int id = spriteAt(at))
            emit spriteClicked(id);
    } else if (event->button() == Qt::RightButton) {
        emit rightButtonUp(at.x(), at.y());
    }
}

void SpriteCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = pixelOf(event->position());
    const QPointer<SpriteCanvas> alive(this);
    emit pointerMoved(at.x(), at.y());
    // mouseMoved is sent only if the canvas outlived the pointerMoved handlers.
    if (alive)
        emit mouseMoved(at.x(), at.y());
}

void SpriteCanvas::wheelEvent(QWheelEvent *event)
{
    // Fine-grained wheels and touchpads send parts of a notch; they add up to whole steps.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / kWheelStep;
    m_wheelRemainder -= steps * kWheelStep;
    event->accept();
    if (steps != 0)
        emit wheel(steps);
}

SpriteCanvas::Slot *SpriteCanvas::slotOf(int id)
{
    return const_cast<Slot *>(std::as_const(*this).slotOf(id));
}

const SpriteCanvas::Slot *SpriteCanvas::slotOf(int id) const
{
    if (id <= 0)
        return nullptr;
    // Low bits of zero give slot -1, which as size_t is huge and fails the size check below.
    const size_t slot = static_cast<size_t>((id & kSlotMask) - 1);
    if (slot >= m_slots.size())
        return nullptr;
    const Slot &s = m_slots[slot];
    // A freed slot, or a reused one whose generation has moved on, rejects the old id.
    return s.alive && s.generation == (id >> kSlotBits) ? &s : nullptr;
}

// Puts the slot after the last sprite of its layer or of the nearest layer below.
void SpriteCanvas::link(int slot)
{
    Slot &s = m_slots[slot];
    const int layer = s.sprite.layer();
    // upper_bound finds the first layer above this one, so the entry before it is this layer or
    // the nearest below. With layers 0 and 2 present, a layer-1 sprite goes after layer 0's last
    // slot, ahead of layer 2; with none below, it goes first.
    const auto above = m_layerEnds.upper_bound(layer);
    const int previous = above == m_layerEnds.begin() ? -1 : std::prev(above)->second;
    const int next = previous == -1 ? m_first : m_slots[previous].next;
    s.previous = previous;
    s.next = next;
    (previous == -1 ? m_first : m_slots[previous].next) = slot;
    (next == -1 ? m_last : m_slots[next].previous) = slot;
    // The new slot becomes its layer's last, so later sprites of the layer paint above it.
    m_layerEnds[layer] = slot;
}

void SpriteCanvas::unlink(int slot)
{
    Slot &s = m_slots[slot];
    const int layer = s.sprite.layer();
    const auto end = m_layerEnds.find(layer);
    // When the slot ends its layer, the end moves back to the previous slot if that shares the
    // layer; otherwise the layer has no sprites left and its entry goes.
    if (end->second == slot) {
        if (s.previous != -1 && m_slots[s.previous].sprite.layer() == layer)
            end->second = s.previous;
        else
            m_layerEnds.erase(end);
    }
    (s.previous == -1 ? m_first : m_slots[s.previous].next) = s.next;
    (s.next == -1 ? m_last : m_slots[s.next].previous) = s.previous;
    s.previous = s.next = -1;
}

void SpriteCanvas::release(int slot)
{
    Slot &s = m_slots[slot];
    // The slot leaves spriteAt, paintEvent and slotOf only by being unlinked or by a reset of the
    // list; alive set to false is what slotOf checks.
    s.alive = false;
    // Frees the picture and the text; the next sprite made in the slot overwrites the rest. (A
    // new Sprite() would ask the application for its font twice, which tells in a grid of
    // thousands.)
    s.sprite.setPicture(QPixmap());
    // A slot at generation 2047 is kept out of the free list for good, so its ids can never come
    // back.
    if (s.generation < kMaxGeneration) {
        ++s.generation;
        m_freeSlots.push_back(slot);
    }
}

void SpriteCanvas::addShape(Shape shape)
{
    // Pen colour and style are captured now, so later setPenColour or setPenStyle calls change
    // only shapes drawn after them.
    shape.pen = QPen(m_penColour, 1, m_penStyle == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    const QRect corners = QRect(shape.from, shape.to).normalized();
    // One pixel is added on each side because the 1-pixel pen is centred on the outline.
    shape.bounds = corners.adjusted(-1, -1, 1, 1); // the pen's reach
    m_shapeBounds |= shape.bounds;
    update(shape.bounds);
    m_shapes.push_back(std::move(shape));
}

// Overlapping old and new extents are repainted as one rectangle: a re-layout moves every
// sprite a little, and one rectangle each keeps the pending region small.
void SpriteCanvas::repaintChange(const QRect &before, const QRect &after)
{
    if (before.intersects(after)) {
        update(before | after);
    } else {
        update(before);
        update(after);
    }
}
