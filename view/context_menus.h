#pragma once

#include "view/launcher_state.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QMenu;

// The grid's two context menus: "总体菜单" for the section (a right click on empty grid space)
// and "选中菜单" for the shortcut under the pointer. Their entries carry the commands; an entry
// whose command is not there yet stays disabled. The menus are made when first asked for (the
// first right click), not while the window is built.
class ContextMenus final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContextMenus)

public:
    enum Entry {
        // 总体菜单
        AddFiles,
        AddFolder,
        AddLinks,
        Search,
        QuickLocate,
        CheckDeadShortcuts,
        SectionView,
        SortShortcuts,
        Paste,
        ClearSection,
        RenameSection,
        DeleteSection,
        // 选中菜单
        Delete,
        Cut,
        Copy,
        DesktopShortcut,
        MoveToTop,
        MoveToBottom,
        MoveToPosition,
        EditShortcut,
        Browse,
        Properties,
        EntryCount
    };

    explicit ContextMenus(LauncherState &state);
    ~ContextMenus() override;

    QAction *action(Entry entry) const { makeMenus(); return m_actions[entry]; }
    // Gives an entry its command and enables it. The command runs after the menu has closed.
    void setCommand(Entry entry, std::function<void()> command);
    // What tells whether there is something to paste; nothing set: never.
    void setPasteCheck(std::function<bool()> check) { m_pasteCheck = std::move(check); }
    bool canPaste() const { return m_pasteCheck && m_pasteCheck(); }
    // Runs an entry's command now, as choosing the entry would (a key that stands for it);
    // false when it has none.
    bool run(Entry entry);
    QMenu *generalMenu() const { makeMenus(); return m_general.get(); }
    QMenu *shortcutMenu() const { makeMenus(); return m_shortcut.get(); }

    // Pops the menu up at a screen point. The paste entry shows only when there is something
    // to paste; the browse entry's caption follows the shortcut's address.
    void popupGeneral(QPoint at, bool canPaste);
    void popupShortcut(QPoint at, const QString &address);

signals:
    // An entry's command has run (from the menu or from a key).
    void commandRan();

private:
    // Makes the menus on first use, with the commands given so far.
    void makeMenus() const;
    QAction *add(QMenu *menu, Entry entry, const QString &text) const;
    void connectCommand(Entry entry) const;

    LauncherState &m_state;
    mutable std::unique_ptr<QMenu> m_general;
    mutable std::unique_ptr<QMenu> m_shortcut;
    mutable QAction *m_actions[EntryCount] = {};
    std::function<void()> m_commands[EntryCount];
    std::function<bool()> m_pasteCheck;
};
