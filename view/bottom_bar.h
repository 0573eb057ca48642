#pragma once

#include "view/launcher_state.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <array>

class DataPaths;
class SpriteCanvas;

// The four buttons of the bottom bar: program menu and categories on the bottom-left corner,
// add section and section order on the bottom edge. A button is drawn one pixel right and down
// while held and acts when released over it; under the pointer it stands on a pale plate, like
// the header's buttons, and names itself in a tooltip.
class BottomBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BottomBar)

public:
    enum Button { ProgramMenu = 1, Categories, AddSection, SectionOrder };

    BottomBar(LauncherState &state, const DataPaths &paths, SpriteCanvas &corner,
              SpriteCanvas &edge);
    ~BottomBar() override;

    // A held button goes back to rest without acting (the pointer moved elsewhere).
    void cancelPress();
    // The button under the pointer loses its plate (the pointer moved elsewhere).
    void clearHover();
    Button hovered() const { return m_hovered; }
    static QString toolTip(Button button);
    QPoint restPosition(Button button) const { return m_rest[button - 1]; }
    int sprite(Button button) const { return m_sprites[button - 1]; }

signals:
    void pressed();
    // The button was released over itself; the section-order checks are done by then.
    void activated(BottomBar::Button button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(bool corner, int x, int y);
    QRect buttonRect(Button button) const;
    void press(bool corner, int x, int y);
    void release(bool corner, int x, int y);
    SpriteCanvas &canvasOf(Button button) const;
    Button buttonAt(bool corner, int x, int y) const;

    LauncherState &m_state;
    SpriteCanvas &m_corner;
    SpriteCanvas &m_edge;
    std::array<int, 4> m_sprites{};
    std::array<QPoint, 4> m_rest{};
    Button m_hovered = Button(0);
};
