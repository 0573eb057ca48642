#pragma once

#include "view/launcher_state.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

class ShortcutGrid;
class SectionTabs;
class BottomBar;

// Turns the pointer's doings on the grid into hover marks, clicks that start shortcuts, drag
// and drop that reorders them, auto-scrolling on the indicators and the two context menus.
// What follows from them (starting, moving, the menus' commands) is for the listeners.
class GridMouse final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GridMouse)

public:
    GridMouse(LauncherState &state, ShortcutGrid &grid, SectionTabs &tabs, BottomBar &buttons);
    ~GridMouse() override;

    void trackPointer(int x, int y);
    void pressGrid(int x, int y);
    void releaseGrid(int x, int y);
    void rightPressGrid(int x, int y);
    void rightReleaseGrid();
    void wheel(int steps);
    void stopAutoScroll();
    bool isAutoScrolling() const { return m_autoScroll.isActive(); }
    int autoScrollInterval() const { return m_autoScroll.interval(); }
    // Frames the drop cell under the point (shortcut `dragged` has none, 0 for an outside
    // drag) and makes its shortcut the drop target; returns it, 0 over no cell.
    int showDropTarget(QPoint point, int dragged);

signals:
    // A click on shortcut k (record number of the current section).
    void launchRequested(int shortcut);
    // Shortcut `from` was dropped on position `to`; the listener moves it in the file and in
    // the lists, the grid is laid out afterwards.
    void moveRequested(int to, int from);
    // A right click on empty grid space, or on shortcut k; the listener shows the menu.
    void generalMenuRequested();
    void shortcutMenuRequested(int shortcut);

private:
    int shortcutAtForHover(QPoint point) const;
    QRect iconRect(int k) const;
    QRect titleRect(int k) const;
    bool pressIndicator(QPoint point, int interval);
    void autoScrollTick();
    int iconTop(int k) const;

    LauncherState &m_state;
    ShortcutGrid &m_grid;
    SectionTabs &m_tabs;
    BottomBar &m_buttons;
    QTimer m_autoScroll;
};
