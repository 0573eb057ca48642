/*
 * Builds the two popup menus lazily, keeps one action and one command slot per entry, and routes a
 * chosen entry to run. A command may be set before or after the menus exist: before, makeMenus
 * connects every stored command when it builds them; after, setCommand connects it at once. run
 * calls the command and emits commandRan, whether a menu or a key asked for it. Hiding either menu
 * clears the state's menuOpen flag.
 */
#include "view/context_menus.h"

#include "view/grid_hit.h"

#include <QMenu>

ContextMenus::ContextMenus(LauncherState &state) : m_state(state) {}

ContextMenus::~ContextMenus() = default;

void ContextMenus::makeMenus() const
{
    // Both menus are made together, so m_general alone tells whether they exist.
    if (m_general)
        return;
    m_general = std::make_unique<QMenu>(QStringLiteral("总体菜单"));
    m_shortcut = std::make_unique<QMenu>(QStringLiteral("选中菜单"));
    QMenu *g = m_general.get();
    add(g, AddFiles, QStringLiteral("添加文件(&1)"));
    add(g, AddFolder, QStringLiteral("添加目录(&2)"));
    add(g, AddLinks, QStringLiteral("添加超链接(&3)"));
    g->addSeparator();
    add(g, Search, QStringLiteral("搜索(&F)..."));
    add(g, QuickLocate, QStringLiteral("快速定位(&W)"));
    add(g, CheckDeadShortcuts, QStringLiteral("检查失效的快捷方式(&S)..."));
    g->addSeparator();
    add(g, SectionView, QStringLiteral("特定视图(&T)..."));
    g->addSeparator();
    add(g, SortShortcuts, QStringLiteral("快捷方式排序(&K)..."));
    g->addSeparator();
    add(g, Paste, QStringLiteral("粘贴(&V)"));
    add(g, ClearSection, QStringLiteral("清空本栏目(&Q)"));
    g->addSeparator();
    add(g, RenameSection, QStringLiteral("修改栏目标题(&X)"));
    add(g, DeleteSection, QStringLiteral("删除本栏目(&D)"));

    QMenu *s = m_shortcut.get();
    add(s, Delete, QStringLiteral("删除(&D)"));
    add(s, Cut, QStringLiteral("剪切(&X)"));
    add(s, Copy, QStringLiteral("复制(&C)"));
    s->addSeparator();
    add(s, DesktopShortcut, QStringLiteral("生成桌面快捷方式(&F)"));
    s->addSeparator();
    add(s, MoveToTop, QStringLiteral("到最顶部(&↑)"));
    add(s, MoveToBottom, QStringLiteral("到最底部(&↓)"));
    add(s, MoveToPosition, QStringLiteral("到指定位置(&Z)"));
    s->addSeparator();
    add(s, EditShortcut, QStringLiteral("修改资料(&G)..."));
    add(s, Browse, QStringLiteral("浏览文件/目录(&L)..."));
    s->addSeparator();
    add(s, Properties, QStringLiteral("属性(&T)"));

    // When a menu ends the grid's hover and the tabs work again.
    for (QMenu *menu : {g, s})
        connect(menu, &QMenu::aboutToHide, this, [this] { m_state.view.menuOpen = 0; });
    // Entries with no command yet are skipped by connectCommand and stay disabled as add left
    // them.
    for (int entry = 0; entry < EntryCount; ++entry)
        connectCommand(Entry(entry));
}

QAction *ContextMenus::add(QMenu *menu, Entry entry, const QString &text) const
{
    QAction *a = menu->addAction(text);
    a->setEnabled(false); // until a command is connected
    m_actions[entry] = a;
    return a;
}

void ContextMenus::setCommand(Entry entry, std::function<void()> command)
{
    // Kept even while the menus do not exist, so that makeMenus can connect it later.
    m_commands[entry] = std::move(command);
    if (m_general)
        connectCommand(entry);
}

bool ContextMenus::run(Entry entry)
{
    // An empty slot runs nothing and emits nothing.
    if (!m_commands[entry])
        return false;
    m_commands[entry]();
    emit commandRan();
    return true;
}

void ContextMenus::connectCommand(Entry entry) const
{
    if (!m_commands[entry])
        return;
    QAction *a = m_actions[entry];
    a->setEnabled(true);
    // Queued, so a dialog the command opens does not run inside the menu's own event loop.
    // The menus are made from the const accessors; running an entry is no part of that.
    auto *menus = const_cast<ContextMenus *>(this);
    // The lambda holds only the entry, and run reads m_commands when the action fires, so the
    // command stored at that moment runs.
    connect(a, &QAction::triggered, this, [menus, entry] { menus->run(entry); }, Qt::QueuedConnection);
}

void ContextMenus::popupGeneral(QPoint at, bool canPaste)
{
    // Visibility follows the argument; the paste check set by setPasteCheck is not consulted here.
    action(Paste)->setVisible(canPaste);
    generalMenu()->popup(at);
}

void ContextMenus::popupShortcut(QPoint at, const QString &address)
{
    action(Browse)->setText(browseCaption(address));
    shortcutMenu()->popup(at);
}
