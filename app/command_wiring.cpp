/*
 * Binds each context-menu entry and bottom-bar button to a command function; every command
 * receives the one CommandContext this object holds. The constructor runs five wiring steps. Each
 * step either registers lambdas with ContextMenus::setCommand or connects to BottomBar::activated,
 * so nothing runs until a user acts. Cut, copy and paste share m_clipboard. Listeners learn that
 * shortcuts may have changed through commandFinished: it is forwarded from the menus and emitted
 * directly by the section-order and category-manager handlers.
 */
#include "app/command_wiring.h"

#include "categories/category_manager_dialog.h"
#include "sections/add_section_dialog.h"
#include "sections/rename_section_dialog.h"
#include "sections/section_commands.h"
#include "sections/view_settings_dialog.h"
#include "shortcuts/dead_shortcuts_dialog.h"
#include "shortcuts/add_links_dialog.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/quick_locate_dialog.h"
#include "shortcuts/search_dialog.h"
#include "shortcuts/shortcut_drops.h"
#include "shortcuts/type_to_locate.h"
#include "shortcuts/move_to_position_dialog.h"
#include "shortcuts/remove_shortcut.h"
#include "shortcuts/reorder_shortcuts.h"
#include "shortcuts/shortcut_address.h"
#include "shortcuts/sort_shortcuts_dialog.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"
#include "view/grid_mouse.h"
#include "view/launcher.h"

CommandWiring::CommandWiring(const CommandContext &context, ContextMenus &menus, BottomBar &bottomBar)
    : m_context(context), m_menus(menus), m_bottomBar(bottomBar)
{
    wireShortcutMoving();
    wireSections();
    wireCategories();
    wireSearch();
    wireShortcutAdding();
    // Every command run from the context menus is announced as commandFinished; the bottom-bar
    // commands emit it themselves further down.
    connect(&m_menus, &ContextMenus::commandRan, this, &CommandWiring::commandFinished);
}

CommandWiring::~CommandWiring() = default;

void CommandWiring::wireShortcutMoving()
{
    // c is a reference to the member m_context, not a copy, so the lambdas capturing &c read this
    // object's context on each run and stay valid only while this CommandWiring lives.
    const CommandContext &c = m_context;
    m_menus.setCommand(ContextMenus::Delete, [&c] { deleteShortcut(c); });
    m_menus.setCommand(ContextMenus::Cut, [this] { cutShortcut(m_context, m_clipboard); });
    m_menus.setCommand(ContextMenus::Copy, [this] { copyShortcut(m_context, m_clipboard); });
    m_menus.setCommand(ContextMenus::Paste, [this] { pasteShortcut(m_context, m_clipboard); });
    // The menus call this to ask whether paste has anything to insert: true only after a cut or
    // copy has filled m_clipboard.
    m_menus.setPasteCheck([this] { return m_clipboard.isFull(); });
    m_menus.setCommand(ContextMenus::DesktopShortcut, [&c] { createDesktopShortcut(c); });
    m_menus.setCommand(ContextMenus::MoveToTop, [&c] { moveToTop(c); });
    m_menus.setCommand(ContextMenus::MoveToBottom, [&c] { moveToBottom(c); });
    m_menus.setCommand(ContextMenus::MoveToPosition, [&c] { moveToPosition(c); });
    m_menus.setCommand(ContextMenus::Browse, [&c] { browseOrCopyAddress(c); });
    m_menus.setCommand(ContextMenus::Properties, [&c] { showProperties(c); });
    m_menus.setCommand(ContextMenus::SortShortcuts, [&c] { sortShortcutsWithDialog(c); });
    m_menus.setCommand(ContextMenus::CheckDeadShortcuts, [&c] { checkDeadShortcuts(c); });
}

void CommandWiring::wireSections()
{
    m_menus.setCommand(ContextMenus::SectionView, [this] {
        ViewSettingsDialog dialog(m_context);
        dialog.exec();
        // Once the modal dialog has returned, the launcher's menuOpen state is cleared; the
        // rename, search and quick-locate dialogs end with the same step.
        m_context.launcher.state().view.menuOpen = 0;
    });
    m_menus.setCommand(ContextMenus::RenameSection, [this] {
        // With no sections there is nothing to rename, so the dialog is not opened and menuOpen is
        // left as it is.
        if (m_context.launcher.sectionCount() == 0)
            return;
        RenameSectionDialog dialog(m_context);
        dialog.exec();
        m_context.launcher.state().view.menuOpen = 0;
    });
    m_menus.setCommand(ContextMenus::ClearSection, [this] { clearSection(m_context); });
    m_menus.setCommand(ContextMenus::DeleteSection, [this] { deleteSection(m_context); });
    // Both this connection and the one in wireCategories listen to BottomBar::activated; each acts
    // only on its own buttons and ignores the rest.
    connect(&m_bottomBar, &BottomBar::activated, this, [this](BottomBar::Button button) {
        if (button == BottomBar::AddSection) {
            AddSectionDialog dialog(m_context);
            dialog.exec();
        } else if (button == BottomBar::SectionOrder) {
            orderSections(m_context);
            // Only the order change announces commandFinished here; adding a section does not.
            emit commandFinished();
        }
    });
}

void CommandWiring::wireCategories()
{
    connect(&m_bottomBar, &BottomBar::activated, this, [this](BottomBar::Button button) {
        if (button != BottomBar::Categories)
            return;
        // The manager is modal: the button's release finishes first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                CategoryManagerDialog::run(m_context);
                // Emitted only after run has returned, so listeners see the categories as the
                // manager left them.
                emit commandFinished();
            },
            Qt::QueuedConnection);
    });
}

void CommandWiring::openSearch()
{
    SearchDialog dialog(m_context);
    dialog.exec();
    m_context.launcher.state().view.menuOpen = 0;
}

void CommandWiring::wireSearch()
{
    m_menus.setCommand(ContextMenus::Search, [this] { openSearch(); });
    // Enter in quick locate starts the shortcut down the same path as a click on it.
    auto locate = [this](const QString &typed) {
        QuickLocateDialog dialog(m_context, typed);
        // A signal-to-signal connection: the dialog's request is re-emitted by the grid mouse, and
        // the connection ends when the dialog is destroyed at the end of the lambda.
        connect(&dialog, &QuickLocateDialog::launchRequested, &m_context.launcher.mouse(),
                &GridMouse::launchRequested);
        dialog.exec();
        m_context.launcher.state().view.menuOpen = 0;
    };
    // The menu entry opens quick locate with no typed text; TypeToLocate gets a copy of the same
    // lambda and passes what was typed on the grid.
    m_menus.setCommand(ContextMenus::QuickLocate, [locate] { locate(QString()); });
    // Parented to this object, so Qt deletes it along with the wiring; no pointer is kept.
    new TypeToLocate(m_context.window, locate, this);
}

void CommandWiring::wireShortcutAdding()
{
    const CommandContext &c = m_context;
    m_menus.setCommand(ContextMenus::AddFiles, [&c] { addFiles(c); });
    m_menus.setCommand(ContextMenus::AddFolder, [&c] { addDirectory(c); });
    m_menus.setCommand(ContextMenus::AddLinks, [&c] { showAddLinksDialog(c); });
    m_menus.setCommand(ContextMenus::EditShortcut, [this, &c] {
        // A result of 0 means nothing was saved and no signal is sent; any other value is the
        // saved shortcut's number.
        if (const int k = showEditShortcutDialog(c))
            emit shortcutSaved(k);
    });
    // Owned here and built from the same context, so dropped files land in the section the other
    // commands work on.
    m_drops = std::make_unique<ShortcutDrops>(m_context);
}
