#include "app/command_wiring.h"

#include "shortcuts/add_links_dialog.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/shortcut_drops.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"

CommandWiring::CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar)
    : m_context(context), m_menus(menus), m_bottomBar(bottomBar)
{
    wireShortcutAdding();
}

CommandWiring::~CommandWiring() = default;

void CommandWiring::wireShortcutAdding()
{
    const CommandContext &c = m_context;
    m_menus.setCommand(ContextMenus::AddFiles, [&c] { addFiles(c); });
    m_menus.setCommand(ContextMenus::AddFolder, [&c] { addDirectory(c); });
    m_menus.setCommand(ContextMenus::AddLinks, [&c] { showAddLinksDialog(c); });
    m_menus.setCommand(ContextMenus::EditShortcut, [&c] { showEditShortcutDialog(c); });
    m_drops = std::make_unique<ShortcutDrops>(m_context);
}
