#include "view/bottom_bar.h"

#include "platform/picture_file.h"
#include "store/data_paths.h"
#include "view/sprite_canvas.h"
#include "view/sprite_template.h"
#include "view/look.h"
#include "view/tab_layout.h"

#include <QColor>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QToolTip>

namespace {
// The plate under a hovered button: the header buttons' pale plate on the light frame.
const QColor kHoverPlate(255, 255, 255, 190);
const QColor kHoverEdge(0x9f, 0xc6, 0xf0);
constexpr int kPlateMargin = kBottomPlateMargin;
} // namespace

BottomBar::BottomBar(LauncherState &state, const DataPaths &paths, SpriteCanvas &corner,
                     SpriteCanvas &edge)
    : m_state(state), m_corner(corner), m_edge(edge)
{
    // Each button at the size its place is drawn for (the first picture of the shipped file),
    // taken from the file's picture for the screen's pixels.
    const auto picture = [&paths](const QString &name, int size) {
        return platform::iconPicture(paths.shippedIcon(name), size);
    };
    const QPixmap pictures[4] = {picture(QStringLiteral("菜单"), 32), picture(QStringLiteral("类别"), 24),
                                 picture(QStringLiteral("添加栏目"), 24), picture(QStringLiteral("栏目排序"), 24)};
    const auto width = [&pictures](int i) { return int(pictures[i].deviceIndependentSize().width()); };
    m_rest = bottomBarRestPositions(width(1), width(2), width(3));
    for (int b = ProgramMenu; b <= SectionOrder; ++b) {
        SpriteTemplate tmpl;
        tmpl.setPicture(pictures[b - 1]);
        m_sprites[b - 1] = canvasOf(Button(b)).createSprite(tmpl, m_rest[b - 1].x(), m_rest[b - 1].y());
    }
    connect(&m_corner, &SpriteCanvas::pointerMoved, this,
            [this](int x, int y) { hover(true, x, y); });
    connect(&m_edge, &SpriteCanvas::pointerMoved, this,
            [this](int x, int y) { hover(false, x, y); });
    m_corner.installEventFilter(this);
    m_edge.installEventFilter(this);
    connect(&m_corner, &SpriteCanvas::leftButtonDown, this,
            [this](int x, int y) { press(true, x, y); });
    connect(&m_edge, &SpriteCanvas::leftButtonDown, this,
            [this](int x, int y) { press(false, x, y); });
    connect(&m_corner, &SpriteCanvas::leftButtonUp, this,
            [this](int x, int y) { release(true, x, y); });
    connect(&m_edge, &SpriteCanvas::leftButtonUp, this,
            [this](int x, int y) { release(false, x, y); });
}

BottomBar::~BottomBar() = default;

SpriteCanvas &BottomBar::canvasOf(Button button) const
{
    return button <= Categories ? m_corner : m_edge;
}

QString BottomBar::toolTip(Button button)
{
    switch (button) {
    case ProgramMenu:
        return QStringLiteral("程序菜单");
    case Categories:
        return QStringLiteral("类别管理");
    case AddSection:
        return QStringLiteral("添加栏目");
    case SectionOrder:
        return QStringLiteral("栏目排序");
    }
    return {};
}

// The button's place at rest, with the pixel it moves by while held.
QRect BottomBar::buttonRect(Button button) const
{
    const SpriteCanvas &c = canvasOf(button);
    const int id = m_sprites[button - 1];
    const QPoint rest = m_rest[button - 1];
    return QRect(rest.x(), rest.y(), c.spriteWidth(id) + 1, c.spriteHeight(id) + 1);
}

BottomBar::Button BottomBar::buttonAt(bool corner, int x, int y) const
{
    const int first = corner ? ProgramMenu : AddSection;
    for (int b = first; b <= first + 1; ++b) {
        if (buttonRect(Button(b)).contains(x, y))
            return Button(b);
    }
    return Button(0);
}

void BottomBar::hover(bool corner, int x, int y)
{
    const Button b = buttonAt(corner, x, y);
    if (b == m_hovered)
        return;
    clearHover();
    if (b == 0)
        return;
    m_hovered = b;
    SpriteCanvas &c = canvasOf(b);
    // Within the bar: clear of the strip's closing line above and the border below.
    const QRect r = buttonRect(b)
                        .adjusted(-kPlateMargin, -kPlateMargin, kPlateMargin - 1, kPlateMargin - 1)
                        .intersected(QRect(0, 2, c.width(), c.height() - 4));
    c.setPenStyle(SpriteCanvas::PenStyle::Solid);
    c.setPenColour(kHoverEdge);
    c.setBrushStyle(SpriteCanvas::BrushStyle::Solid);
    // On the dark frame a faint plate: the light one would glare.
    c.setBrushColour(look::dark() ? QColor(255, 255, 255, 40) : kHoverPlate);
    c.drawRoundRect(r.left(), r.top(), r.right(), r.bottom(), 8, 8);
}

void BottomBar::clearHover()
{
    if (m_hovered == 0)
        return;
    canvasOf(m_hovered).clearDrawing();
    m_hovered = Button(0);
}

bool BottomBar::eventFilter(QObject *watched, QEvent *event)
{
    const bool corner = watched == &m_corner;
    if (event->type() == QEvent::Leave) {
        clearHover();
    } else if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const Button b = buttonAt(corner, help->pos().x(), help->pos().y()); b != 0)
            QToolTip::showText(help->globalPos(), toolTip(b), static_cast<QWidget *>(watched), buttonRect(b));
        else
            QToolTip::hideText();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void BottomBar::press(bool corner, int x, int y)
{
    const Button b = buttonAt(corner, x, y);
    m_state.pressedButton = b;
    if (b == 0)
        return;
    const QPoint held = heldPosition(m_rest[b - 1]);
    canvasOf(b).moveSprite(m_sprites[b - 1], held.x(), held.y());
    emit pressed();
}

void BottomBar::release(bool corner, int x, int y)
{
    // A move over the frame already gave a held button back its rest look, so the release
    // acts on the button under it whatever was held.
    const Button b = buttonAt(corner, x, y);
    cancelPress();
    if (b != 0)
        emit activated(b);
}

void BottomBar::cancelPress()
{
    const int b = m_state.pressedButton;
    if (b == 0)
        return;
    canvasOf(Button(b)).moveSprite(m_sprites[b - 1], m_rest[b - 1].x(), m_rest[b - 1].y());
    m_state.pressedButton = 0;
}
