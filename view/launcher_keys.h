#pragma once

#include <QObject>

#include <memory>

class CategoryBar;
class ContextMenus;
class GridMouse;
class Launcher;
class QKeyEvent;
class QMenu;
class QWidget;
struct LauncherState;
class SpriteCanvas;

// The main window from the keyboard. Tab and Shift+Tab go round the category bar, the section
// tabs, the grid and the four bottom-bar buttons. On the bar and the tabs the arrows, Home and
// End show another category or section at once, and Enter goes on to the grid; on the bar the
// Menu key and Shift+F10 open the category's menu, on the tabs the section's menu. On the grid
// the arrows, Home, End, PgUp and PgDn move the focus mark, which also stops on the empty cell
// after the last shortcut; Enter starts the marked shortcut as a click does; the Menu key and
// Shift+F10 open its menu (the section's menu on the empty cell or an empty grid); Delete, F2,
// Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+F run the menu entries delete, edit, copy, cut, paste and search.
// On a bottom-bar button Enter or Space acts as a click and the arrows go to the next button. F10
// opens the program menu from anywhere in the window. Every other key goes on to the window
// (a typed letter opens quick locate).
//
// The marks show once the keyboard is used or the focus came by Tab, and stay while the
// shortcut's menu is open; a click hides them until the next key.
class LauncherKeys final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LauncherKeys)

public:
    LauncherKeys(Launcher &launcher, SpriteCanvas &categoryBar, SpriteCanvas &tabStrip,
                 SpriteCanvas &bottomLeft, SpriteCanvas &bottomEdge);
    ~LauncherKeys() override;

    // Gives the grid the keyboard (at start, and after a dialog that had it).
    void focusGrid();
    // The bottom-bar button the keys act on while a bottom-bar canvas has the keyboard.
    int focusedButton() const { return m_button; }
    // The category's menu: the category manager, add section and section order, the commands
    // of the bottom bar's category buttons. The Menu key on the bar and a right click on a
    // category open it.
    QMenu *categoryMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool gridKey(const QKeyEvent &key);
    bool barKey(const QKeyEvent &key);
    bool tabKey(const QKeyEvent &key);
    bool buttonKey(const QKeyEvent &key);
    // Moves the focus to the next (or previous) stop that shows: the bar, the tabs, the grid,
    // then each bottom-bar button.
    void cycle(QObject *from, bool forward);
    void focusButton(int button, Qt::FocusReason reason);
    void openMenu();
    // The section's menu below the open section's tab.
    void openSectionMenu();
    void categoryBarRightClick(int x, int y);
    // Runs a menu entry's command on the marked shortcut.
    void run(int entry);
    void showMarks();

    Launcher &m_launcher;
    LauncherState &m_state;
    SpriteCanvas &m_bar;
    SpriteCanvas &m_tabs;
    SpriteCanvas &m_grid;
    SpriteCanvas &m_bottomLeft;
    SpriteCanvas &m_bottomEdge;
    std::unique_ptr<QMenu> m_categoryMenu;
    int m_button = 1;     // the bottom-bar button with the keyboard while a bottom canvas has it
    bool m_shown = false; // the marks show
};
