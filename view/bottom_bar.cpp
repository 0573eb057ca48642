#include "view/bottom_bar.h"

#include "platform/picture_file.h"
#include "platform/sprite_canvas.h"
#include "platform/sprite_template.h"
#include "store/data_paths.h"
#include "view/tab_layout.h"

#include <QImage>
#include <QPixmap>

BottomBar::BottomBar(LauncherState &state, const DataPaths &paths, platform::SpriteCanvas &corner,
                     platform::SpriteCanvas &edge)
    : m_state(state), m_corner(corner), m_edge(edge)
{
    // Each button is its file's first picture.
    const auto picture = [&paths](const QString &name) {
        return QPixmap::fromImage(platform::readPictures(paths.shippedIcon(name)).value(0));
    };
    const QPixmap pictures[4] = {picture(QStringLiteral("菜单")), picture(QStringLiteral("类别")),
                                 picture(QStringLiteral("添加栏目")), picture(QStringLiteral("栏目排序"))};
    m_rest = bottomBarRestPositions(pictures[1].width(), pictures[2].width(), pictures[3].width());
    for (int b = ProgramMenu; b <= SectionOrder; ++b) {
        platform::SpriteTemplate tmpl;
        tmpl.setPicture(pictures[b - 1]);
        m_sprites[b - 1] = canvasOf(Button(b)).createSprite(tmpl, m_rest[b - 1].x(), m_rest[b - 1].y());
    }
    connect(&m_corner, &platform::SpriteCanvas::leftButtonDown, this, [this](int x, int y) { press(true, x, y); });
    connect(&m_edge, &platform::SpriteCanvas::leftButtonDown, this, [this](int x, int y) { press(false, x, y); });
    connect(&m_corner, &platform::SpriteCanvas::leftButtonUp, this, [this](int x, int y) { release(true, x, y); });
    connect(&m_edge, &platform::SpriteCanvas::leftButtonUp, this, [this](int x, int y) { release(false, x, y); });
}

BottomBar::~BottomBar() = default;

platform::SpriteCanvas &BottomBar::canvasOf(Button button) const
{
    return button <= Categories ? m_corner : m_edge;
}

BottomBar::Button BottomBar::buttonAt(bool corner, int x, int y) const
{
    const int first = corner ? ProgramMenu : AddSection;
    for (int b = first; b <= first + 1; ++b) {
        const platform::SpriteCanvas &c = canvasOf(Button(b));
        const int id = m_sprites[b - 1];
        const QRect r(c.spriteLeft(id), c.spriteTop(id), c.spriteWidth(id) + 1, c.spriteHeight(id) + 1);
        if (r.contains(x, y))
            return Button(b);
    }
    return Button(0);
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
