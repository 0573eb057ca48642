#pragma once

#include "shortcuts/shortcut_clipboard.h"
#include "view/command_context.h"

#include <QObject>

#include <memory>

class BottomBar;
class ContextMenus;
class ShortcutDrops;

// Connects the context menus' entries and the bottom bar's buttons to the commands in
// shortcuts/, sections/ and categories/. The only place that knows which entry runs which
// command; each family of commands has a wiring function of its own.
class CommandWiring final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandWiring)

public:
    CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar);
    ~CommandWiring() override;

    const CommandContext &context() const { return m_context; }
    const ShortcutClipboard &clipboard() const { return m_clipboard; }
    // The search dialog, as "搜索(&F)..." and the header's spark button open it.
    void openSearch();

signals:
    // The edit dialog saved shortcut k (1-based) of the current section.
    void shortcutSaved(int k);
    // A command of the menus, the section order or the category manager is done: shortcuts
    // may have gone, come or moved.
    void commandFinished();

private:
    void wireShortcutMoving();
    void wireSections();
    void wireCategories();
    // "搜索(&F)...", "快速定位(&W)" and typing on the grid.
    void wireSearch();
    // Adding files, folders and web links, dropping them on the grid, and editing a shortcut.
    void wireShortcutAdding();

    CommandContext m_context;
    ContextMenus &m_menus;
    BottomBar &m_bottomBar;
    ShortcutClipboard m_clipboard;
    std::unique_ptr<ShortcutDrops> m_drops;
};
