#include "app/command_wiring.h"

#include "shortcuts/move_to_position_dialog.h"
#include "shortcuts/remove_shortcut.h"
#include "shortcuts/reorder_shortcuts.h"
#include "shortcuts/shortcut_address.h"
#include "shortcuts/sort_shortcuts_dialog.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"

CommandWiring::CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar)
    : m_context(context), m_menus(menus), m_bottomBar(bottomBar)
{
    wireShortcutMoving();
}

CommandWiring::~CommandWiring() = default;

void CommandWiring::wireShortcutMoving()
{
    const CommandContext &c = m_context;
    m_menus.setCommand(ContextMenus::Delete, [&c] { deleteShortcut(c); });
    m_menus.setCommand(ContextMenus::Cut, [this] { cutShortcut(m_context, m_clipboard); });
    m_menus.setCommand(ContextMenus::Copy, [this] { copyShortcut(m_context, m_clipboard); });
    m_menus.setCommand(ContextMenus::Paste, [this] { pasteShortcut(m_context, m_clipboard); });
    m_menus.setPasteCheck([this] { return m_clipboard.isFull(); });
    m_menus.setCommand(ContextMenus::DesktopShortcut, [&c] { createDesktopShortcut(c); });
    m_menus.setCommand(ContextMenus::MoveToTop, [&c] { moveToTop(c); });
    m_menus.setCommand(ContextMenus::MoveToBottom, [&c] { moveToBottom(c); });
    m_menus.setCommand(ContextMenus::MoveToPosition, [&c] { moveToPosition(c); });
    m_menus.setCommand(ContextMenus::Browse, [&c] { browseOrCopyAddress(c); });
    m_menus.setCommand(ContextMenus::Properties, [&c] { showProperties(c); });
    m_menus.setCommand(ContextMenus::SortShortcuts, [&c] { sortShortcutsWithDialog(c); });
}
