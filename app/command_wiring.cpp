#include "app/command_wiring.h"

#include "shortcuts/quick_locate_dialog.h"
#include "shortcuts/search_dialog.h"
#include "shortcuts/type_to_locate.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"
#include "view/grid_mouse.h"
#include "view/launcher.h"

CommandWiring::CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar)
    : m_context(context), m_menus(menus), m_bottomBar(bottomBar)
{
    wireSearch();
}

CommandWiring::~CommandWiring() = default;

void CommandWiring::wireSearch()
{
    m_menus.setCommand(ContextMenus::Search, [this] {
        SearchDialog dialog(m_context);
        dialog.exec();
        m_context.launcher.state().view.menuOpen = 0;
    });
    // Enter in quick locate starts the shortcut down the same path as a click on it.
    auto locate = [this](const QString &typed) {
        QuickLocateDialog dialog(m_context, typed);
        connect(&dialog, &QuickLocateDialog::launchRequested, &m_context.launcher.mouse(),
                &GridMouse::launchRequested);
        dialog.exec();
        m_context.launcher.state().view.menuOpen = 0;
    };
    m_menus.setCommand(ContextMenus::QuickLocate, [locate] { locate(QString()); });
    new TypeToLocate(m_context.window, locate, this);
}
