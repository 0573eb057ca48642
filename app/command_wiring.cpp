#include "app/command_wiring.h"

#include "view/bottom_bar.h"
#include "view/context_menus.h"

CommandWiring::CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar)
    : m_context(context), m_menus(menus), m_bottomBar(bottomBar)
{
}

CommandWiring::~CommandWiring() = default;
