#pragma once

#include "view/launcher_state.h"

#include <QObject>
#include <QPoint>
#include <array>

class DataPaths;
namespace platform {
class SpriteCanvas;
}

// The four buttons of the bottom bar: program menu and categories on the bottom-left corner,
// add section and section order on the bottom edge. A button is drawn one pixel right and down
// while held and acts when released over it.
class BottomBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BottomBar)

public:
    enum Button { ProgramMenu = 1, Categories, AddSection, SectionOrder };

    BottomBar(LauncherState &state, const DataPaths &paths, platform::SpriteCanvas &corner,
              platform::SpriteCanvas &edge);
    ~BottomBar() override;

    // A held button goes back to rest without acting (the pointer moved elsewhere).
    void cancelPress();
    QPoint restPosition(Button button) const { return m_rest[button - 1]; }
    int sprite(Button button) const { return m_sprites[button - 1]; }

signals:
    void pressed();
    // The button was released over itself; the section-order checks are done by then.
    void activated(BottomBar::Button button);

private:
    void press(bool corner, int x, int y);
    void release(bool corner, int x, int y);
    platform::SpriteCanvas &canvasOf(Button button) const;
    Button buttonAt(bool corner, int x, int y) const;

    LauncherState &m_state;
    platform::SpriteCanvas &m_corner;
    platform::SpriteCanvas &m_edge;
    std::array<int, 4> m_sprites{};
    std::array<QPoint, 4> m_rest{};
};
