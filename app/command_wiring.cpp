#include "app/command_wiring.h"

#include "categories/category_manager_dialog.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"

CommandWiring::CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar)
    : m_context(context), m_menus(menus), m_bottomBar(bottomBar)
{
    wireCategories();
}

CommandWiring::~CommandWiring() = default;

void CommandWiring::wireCategories()
{
    connect(&m_bottomBar, &BottomBar::activated, this, [this](BottomBar::Button button) {
        if (button != BottomBar::Categories)
            return;
        // The manager is modal: the button's release finishes first.
        QMetaObject::invokeMethod(this, [this] { CategoryManagerDialog::run(m_context); }, Qt::QueuedConnection);
    });
}
