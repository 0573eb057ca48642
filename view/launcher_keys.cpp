/*
 * Turns keys, clicks and focus changes on the launcher's five canvases into moves and commands
 * through one event filter that each canvas reports to. A key press is handled by the canvas it
 * reached: Tab and Shift+Tab step through a fixed ring of stops, the grid moves its focused
 * shortcut or runs a menu entry, the category bar and the section tabs step through their lists,
 * and the bottom-bar buttons step between themselves or fire. Whether focus marks are drawn rests
 * on m_shown, set by keyboard use and cleared by mouse use. showMarks reads it after each such
 * event and redraws every canvas's frame from the shared launcher state. The category menu is
 * built on first use and kept for later calls.
 */
#include "view/launcher_keys.h"

#include "store/data_paths.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"
#include "view/grid_mouse.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

#include <optional>

namespace {

// Maps the keys that move the grid's focus to GridKey; any other key gives no value, so gridKey
// goes on to look at Enter, Delete and the rest.
std::optional<GridKey> gridKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return GridKey::Left;
    case Qt::Key_Right:
        return GridKey::Right;
    case Qt::Key_Up:
        return GridKey::Up;
    case Qt::Key_Down:
        return GridKey::Down;
    case Qt::Key_Home:
        return GridKey::Home;
    case Qt::Key_End:
        return GridKey::End;
    case Qt::Key_PageUp:
        return GridKey::PageUp;
    case Qt::Key_PageDown:
        return GridKey::PageDown;
    default:
        return std::nullopt;
    }
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The Menu key or Shift+F10: the menu of what has the keyboard.
bool isMenuKey(const QKeyEvent &key)
{
    // The keypad modifier is dropped so a key reported as from the keypad still counts; any other
    // modifier makes it no menu key.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// The next of n places (1-based) for the arrows, Home and End of a list: the bar, the tabs.
int listTarget(int key, int current, int n)
{
    // Clamps rather than wraps: at place 1, Up stays at 1, and at 3 of 5, End gives 5. A key it
    // does not map gives 0, which the callers take as not handled, so the key goes on to the
    // canvas.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        return std::max(1, current - 1);
    case Qt::Key_Down:
    case Qt::Key_Right:
        return std::min(n, current + 1);
    case Qt::Key_Home:
        return 1;
    case Qt::Key_End:
        return n;
    default:
        return 0;
    }
}

QRect spriteRect(const SpriteCanvas &canvas, int id)
{
    // The sprite's box in the canvas's own coordinates, which the callers map to the screen for a
    // popup or use as a focus frame.
    return {canvas.spriteLeft(id), canvas.spriteTop(id), canvas.spriteWidth(id), canvas.spriteHeight(id)};
}

} // namespace

LauncherKeys::LauncherKeys(Launcher &launcher, SpriteCanvas &categoryBar, SpriteCanvas &tabStrip,
                           SpriteCanvas &bottomLeft, SpriteCanvas &bottomEdge)
    : m_launcher(launcher), m_state(launcher.state()), m_bar(categoryBar), m_tabs(tabStrip),
      m_grid(launcher.grid().canvas()), m_bottomLeft(bottomLeft), m_bottomEdge(bottomEdge)
{
    // The bar, the tabs and the bottom-bar buttons are reached by Tab; a click on them leaves
    // the keyboard where it was.
    for (QWidget *w : {&m_bar, &m_tabs, &m_bottomLeft, &m_bottomEdge})
        w->setFocusPolicy(Qt::TabFocus);
    // StrongFocus lets a click on the grid take the keyboard too, unlike the other four canvases.
    m_grid.setFocusPolicy(Qt::StrongFocus);
    for (QWidget *w : {&m_bar, &m_tabs, &m_grid, &m_bottomLeft, &m_bottomEdge})
        w->installEventFilter(this);
    // A right click on a category shows it and opens the category's menu, as the Menu key does.
    connect(&m_bar, &SpriteCanvas::rightButtonUp, this,
            &LauncherKeys::categoryBarRightClick);
}

LauncherKeys::~LauncherKeys() = default;

void LauncherKeys::focusGrid()
{
    m_grid.setFocus(Qt::OtherFocusReason);
}

bool LauncherKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Shift is not in this mask, so Shift+Tab still counts as plain; Shift picks the direction
        // below.
        const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Consumed here so Qt's own focus chain never moves the keyboard off the canvases; cycle
        // picks the next stop instead.
        if (plain && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
            m_shown = true;
            cycle(watched, key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
            return true;
        }
        // Only a bare F10 (keypad flag aside) opens the program menu from any canvas; Shift+F10
        // falls through to the part's own menu key.
        if (key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit m_launcher.bottomBar().activated(BottomBar::ProgramMenu);
            return true;
        }
        // The two bottom canvases share buttonKey, which reads m_button to know which of their
        // buttons the keys stand on. A key not handled returns false and reaches the canvas as
        // usual.
        const bool handled = watched == &m_grid   ? gridKey(key)
                             : watched == &m_bar  ? barKey(key)
                             : watched == &m_tabs ? tabKey(key)
                                                  : buttonKey(key);
        if (handled) {
            m_shown = true;
            showMarks();
        }
        return handled;
    }
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Other reasons, such as a focus set by code, leave the marks as they were.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            m_shown = true;
        else if (reason == Qt::MouseFocusReason)
            m_shown = false;
        // On entering the grid with no focused shortcut, the keys start at the hovered shortcut,
        // else at the first shortcut the grid shows, else they stay at 0.
        if (watched == &m_grid && m_state.selection.focusedShortcut == 0) {
            ShortcutGrid &grid = m_launcher.grid();
            int k = m_state.selection.hoveredShortcut;
            // The loop stops at the first index the grid shows, since k is then no longer 0.
            for (int i = 1; k == 0 && i <= m_state.shortcutIconSprites.size(); ++i)
                k = grid.isShown(i) ? i : 0;
            // A section without shortcuts: the keys stand on its empty first cell.
            if (k == 0 && m_state.shortcutIconSprites.isEmpty() &&
                !m_state.sectionTabSprites.isEmpty())
                k = 1;
            grid.setFocusedShortcut(k);
        }
        showMarks();
        break;
    }
    case QEvent::FocusOut:
        showMarks();
        break;
    case QEvent::MouseButtonPress:
        // The keys go on from the shortcut clicked.
        if (watched == &m_grid && m_state.selection.hoveredShortcut != 0)
            m_state.selection.focusedShortcut = m_state.selection.hoveredShortcut;
        // The filter returns false below, so the click still reaches the canvas while the marks
        // go.
        m_shown = false;
        showMarks();
        break;
    default:
        break;
    }
    return false;
}

bool LauncherKeys::gridKey(const QKeyEvent &key)
{
    ShortcutGrid &grid = m_launcher.grid();
    // n counts the shortcuts; k is the focused one, 0 for none, or n + 1 for the empty cell of a
    // section.
    const int n = int(m_state.shortcutIconSprites.size());
    const int k = m_state.selection.focusedShortcut;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (isMenuKey(key)) {
        openMenu();
        return true;
    }
    if (mods == Qt::NoModifier) {
        if (const auto move = gridKeyOf(key.key())) {
            // The cells are the shortcuts and, in a section, the empty cell after them; End
            // goes to the last shortcut.
            const int cells = n + (m_state.sectionTabSprites.isEmpty() ? 0 : 1);
            // Rows that fit the grid, less one so a page keeps a row in sight: 400 pixels at 100 a
            // row gives 3. A zero row height gives 1.
            const int pageRows = m_state.metrics.rowHeight > 0 ? m_grid.height() / m_state.metrics.rowHeight - 1 : 1;
            const int target = *move == GridKey::End && n > 0
                                   ? n
                                   : gridKeyTarget(*move, k, cells, grid.columns(), pageRows);
            grid.setFocusedShortcut(target);
            return true;
        }
        if (isEnter(key.key())) {
            // On the empty cell Enter launches nothing but is still consumed.
            if (k >= 1 && k <= n)
                emit m_launcher.mouse().launchRequested(k);
            return true;
        }
        switch (key.key()) {
        case Qt::Key_Delete:
            run(ContextMenus::Delete);
            return true;
        case Qt::Key_F2:
            run(ContextMenus::EditShortcut);
            return true;
        default:
            return false;
        }
    }
    // Ctrl+V and Ctrl+F work without a focused shortcut; run checks which entries need one.
    if (mods == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_C:
            run(ContextMenus::Copy);
            return true;
        case Qt::Key_X:
            run(ContextMenus::Cut);
            return true;
        case Qt::Key_V:
            run(ContextMenus::Paste);
            return true;
        case Qt::Key_F:
            run(ContextMenus::Search);
            return true;
        default:
            break;
        }
    }
    return false;
}

bool LauncherKeys::barKey(const QKeyEvent &key)
{
    if (isMenuKey(key)) {
        const int n = m_state.selection.currentCategory;
        // The menu opens just right of the shown category's cell; with no category shown the key
        // is eaten and nothing opens.
        if (n >= 1 && n <= m_state.categorySprites.size()) {
            const QRect cell = spriteRect(m_bar, m_state.categorySprites[n - 1]);
            categoryMenu()->popup(m_bar.mapToGlobal(cell.topRight() + QPoint(2, 0)));
        }
        return true;
    }
    // Any modifier but the keypad one leaves the key to the canvas.
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    if (isEnter(key.key()) || key.key() == Qt::Key_Space) {
        // TabFocusReason, so the grid's FocusIn turns the marks on.
        m_grid.setFocus(Qt::TabFocusReason);
        return true;
    }
    const int n = listTarget(key.key(), m_state.selection.currentCategory, int(m_state.categorySprites.size()));
    if (n == 0)
        return false;
    // Up at the first category is handled but shows nothing new.
    if (n != m_state.selection.currentCategory)
        m_launcher.showCategory(n);
    return true;
}

bool LauncherKeys::tabKey(const QKeyEvent &key)
{
    if (isMenuKey(key)) {
        openSectionMenu();
        return true;
    }
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    if (isEnter(key.key()) || key.key() == Qt::Key_Space) {
        m_grid.setFocus(Qt::TabFocusReason);
        return true;
    }
    const int m = listTarget(key.key(), m_state.selection.currentSection, m_launcher.sectionCount());
    if (m == 0)
        return false;
    if (m != m_state.selection.currentSection)
        m_launcher.showSection(m);
    return true;
}

bool LauncherKeys::buttonKey(const QKeyEvent &key)
{
    // m_button is the bottom-bar button the keys stand on; the arrows move it across both bottom
    // canvases, from 1 up to SectionOrder.
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    if (isEnter(key.key()) || key.key() == Qt::Key_Space) {
        emit m_launcher.bottomBar().activated(BottomBar::Button(m_button));
        return true;
    }
    const int b = listTarget(key.key(), m_button, BottomBar::SectionOrder);
    if (b == 0)
        return false;
    focusButton(b, Qt::OtherFocusReason);
    return true;
}

// Moves the keyboard to the next or previous stop from the one that got the Tab, wrapping round:
// forward from the last button reaches the bar.
void LauncherKeys::cycle(QObject *from, bool forward)
{
    // The stops in Tab order: a widget, and the bottom-bar button it stands for.
    struct Stop
    {
        QWidget *widget;
        int button;
    };
    const Stop order[] = {{&m_bar, 0},        {&m_tabs, 0},       {&m_grid, 0},
                          {&m_bottomLeft, 1}, {&m_bottomLeft, 2}, {&m_bottomEdge, 3},
                          {&m_bottomEdge, 4}};
    constexpr int n = int(std::size(order));
    // A bottom canvas holds two stops, so its match also needs the button the keys stand on.
    int at = 0;
    while (at < n &&
           (order[at].widget != from || (order[at].button != 0 && order[at].button != m_button)))
        ++at;
    // A category without sections has no tabs to visit.
    for (int step = 1; step < n; ++step) {
        // Adding n - step walks backward without a negative remainder: from stop 0 one step back
        // gives order[6].
        const Stop next = order[(at + (forward ? step : n - step)) % n];
        // Hidden canvases are skipped; if no stop qualifies, the keyboard stays where it is.
        if (!next.widget->isVisible() || (next.widget == &m_tabs && m_launcher.sectionCount() == 0))
            continue;
        const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
        if (next.button != 0)
            focusButton(next.button, reason);
        else
            next.widget->setFocus(reason);
        return;
    }
}

void LauncherKeys::focusButton(int button, Qt::FocusReason reason)
{
    // Set before setFocus, since the FocusIn it brings calls showMarks, which draws the frame for
    // m_button.
    m_button = button;
    // Buttons up to Categories sit on the bottom-left canvas, the rest on the bottom edge.
    QWidget &canvas = button <= BottomBar::Categories ? m_bottomLeft : m_bottomEdge;
    canvas.setFocus(reason);
    showMarks(); // a move between the two buttons of one canvas brings no focus event
}

void LauncherKeys::openMenu()
{
    // Outside a section the grid's menu key opens nothing.
    if (m_state.sectionTabSprites.isEmpty())
        return;
    ContextMenus &menus = m_launcher.menus();
    ShortcutGrid &grid = m_launcher.grid();
    const int k = m_state.selection.focusedShortcut;
    // The menu state is set before the popup; selectedShortcut names the focused shortcut only
    // when the grid shows it, and that menu opens 4 pixels under its icon.
    m_state.view.menuOpen = 1;
    if (k >= 1 && k <= m_state.shortcutIconSprites.size() && grid.isShown(k)) {
        m_state.view.selectedShortcut = k;
        const QRect icon = spriteRect(m_grid, m_state.shortcutIconSprites[k - 1]);
        menus.popupShortcut(m_grid.mapToGlobal(icon.bottomLeft() + QPoint(0, 4)),
                            m_launcher.shortcutField(k, ShortcutAddress));
    } else {
        // At the empty cell the keys stand on, else at the grid's first cell.
        m_state.view.selectedShortcut = 0;
        const QPoint at = grid.emptyCellFocused() ? grid.emptyCellRect().bottomLeft() + QPoint(0, 4)
                                                  : QPoint(kGridLeft, kGridTop);
        menus.popupGeneral(m_grid.mapToGlobal(at), menus.canPaste());
    }
}

void LauncherKeys::openSectionMenu()
{
    // No current section means no tab to anchor the menu, so nothing opens.
    const int m = m_state.selection.currentSection;
    if (m < 1 || m > m_state.sectionTabSprites.size())
        return;
    m_state.view.menuOpen = 1;
    m_state.view.selectedShortcut = 0;
    ContextMenus &menus = m_launcher.menus();
    const QRect tab = spriteRect(m_tabs, m_state.sectionTabSprites[m - 1]);
    // Opens 2 pixels under the tab, with selectedShortcut 0 so no shortcut is picked.
    menus.popupGeneral(m_tabs.mapToGlobal(tab.bottomLeft() + QPoint(0, 2)), menus.canPaste());
}

QMenu *LauncherKeys::categoryMenu()
{
    // The menu has no parent widget and lives as long as this object through m_categoryMenu.
    if (!m_categoryMenu) {
        m_categoryMenu = std::make_unique<QMenu>();
        const auto add = [this](const QString &text, BottomBar::Button button) {
            // Queued, so the dialog does not run inside the menu's own event loop.
            connect(
                m_categoryMenu->addAction(text), &QAction::triggered, this,
                [this, button] { emit m_launcher.bottomBar().activated(button); },
                Qt::QueuedConnection);
        };
        add(QStringLiteral("类别管理(&M)..."), BottomBar::Categories);
        m_categoryMenu->addSeparator();
        add(QStringLiteral("添加栏目(&A)..."), BottomBar::AddSection);
        add(QStringLiteral("栏目排序(&S)..."), BottomBar::SectionOrder);
    }
    return m_categoryMenu.get();
}

void LauncherKeys::categoryBarRightClick(int x, int y)
{
    // x and y are in the bar's coordinates; a click outside every category cell opens nothing.
    for (int n = 1; n <= m_state.categorySprites.size(); ++n) {
        if (spriteRect(m_bar, m_state.categorySprites[n - 1]).contains(x, y)) {
            if (n != m_state.selection.currentCategory)
                m_launcher.showCategory(n);
            // Popped at the click, after the category has switched.
            categoryMenu()->popup(m_bar.mapToGlobal(QPoint(x, y)));
            return;
        }
    }
}

void LauncherKeys::run(int entry)
{
    const auto e = ContextMenus::Entry(entry);
    // Paste and Search act on the section, every other entry on the focused shortcut.
    const bool onShortcut = e != ContextMenus::Paste && e != ContextMenus::Search;
    const int k = m_state.selection.focusedShortcut;
    // Entries on a shortcut need one in 1..n, so the empty cell (n + 1) or none (0) runs nothing;
    // nothing runs at all outside a section.
    if ((onShortcut && (k == 0 || k > m_state.shortcutIconSprites.size())) ||
        m_state.sectionTabSprites.isEmpty())
        return;
    ContextMenus &menus = m_launcher.menus();
    if (e == ContextMenus::Paste && !menus.canPaste())
        return;
    // selectedShortcut is set as openMenu sets it before a popup, 0 for the section entries.
    m_state.view.selectedShortcut = onShortcut ? k : 0;
    menus.run(e);
}

void LauncherKeys::showMarks()
{
    // A mark stays while the menu its key opened is up: the focus is away at the menu, but the
    // window still names the widget that had it.
    auto marked = [this](QWidget &w) {
        // Marked only while the keyboard was last used and the widget is its window's focus
        // widget.
        return m_shown && w.window()->focusWidget() == &w && (w.hasFocus() || QApplication::activePopupWidget());
    };
    m_launcher.grid().setFocusShown(marked(m_grid));

    const int n = m_state.selection.currentCategory;
    // The frames sit inside the cells: the bar's 1 pixel in from the top and left and 2 from the
    // right and bottom, the tabs' one pixel further in.
    m_bar.setFocusFrame(marked(m_bar) && n >= 1 && n <= m_state.categorySprites.size()
                            ? spriteRect(m_bar, m_state.categorySprites[n - 1]).adjusted(1, 1, -2, -2)
                            : QRect());
    const int m = m_state.selection.currentSection;
    m_tabs.setFocusFrame(marked(m_tabs) && m >= 1 && m <= m_state.sectionTabSprites.size()
                             ? spriteRect(m_tabs, m_state.sectionTabSprites[m - 1]).adjusted(2, 2, -3, -3)
                             : QRect());
    const BottomBar &bottom = m_launcher.bottomBar();
    const auto buttonFrame = [&](SpriteCanvas &canvas, int first) {
        // A bottom canvas carries two buttons from first on; its frame is empty unless m_button is
        // one of them.
        if (!marked(canvas) || m_button < first || m_button > first + 1)
            return QRect();
        // Drawn at the button's rest position, grown 2 pixels each way, then cut to the canvas
        // less its top and bottom rows so it stays inside.
        const QPoint rest = bottom.restPosition(BottomBar::Button(m_button));
        const int id = bottom.sprite(BottomBar::Button(m_button));
        return QRect(rest, QSize(canvas.spriteWidth(id), canvas.spriteHeight(id)))
            .adjusted(-2, -2, 2, 2)
            .intersected(canvas.rect().adjusted(0, 1, 0, -1));
    };
    m_bottomLeft.setFocusFrame(buttonFrame(m_bottomLeft, BottomBar::ProgramMenu));
    m_bottomEdge.setFocusFrame(buttonFrame(m_bottomEdge, BottomBar::AddSection));
}
