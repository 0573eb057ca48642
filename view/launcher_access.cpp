/*
 * Exposes the launcher's five canvases, and the sprites they draw, to Qt's accessibility
 * framework. The constructor registers each canvas in a process-wide registry and installs
 * makeInterface as a factory, which gives a registered canvas a CanvasAccessible. That interface
 * makes a CanvasItemAccessible per item lazily and caches its id under the item's Key. Items hold
 * only a Part and a Key and ask LauncherAccess for their index, name, rectangle and state on every
 * query, so an item whose Key no longer appears in its part becomes invalid. itemsChanged batches
 * changes into one deferred refresh, and presses and focus announcements also run on zero-delay
 * timers.
 */
#include "view/launcher_access.h"

#include "platform/shell.h"
#include "view/sprite_canvas.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/bottom_bar.h"
#include "view/category_bar.h"
#include "view/grid_mouse.h"
#include "view/launcher_keys.h"
#include "view/section_tabs.h"
#include "view/shortcut_grid.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace {

using Part = LauncherAccess::Part;
using Key = LauncherAccess::Key;
using Kind = LauncherAccess::Kind;

// Which launcher shows each canvas, for the factory.
QHash<const QObject *, std::pair<LauncherAccess *, Part>> &registry()
{
    // Shared by every LauncherAccess, since the factory is a plain function that can find its
    // launcher only through the canvas it is asked about.
    static QHash<const QObject *, std::pair<LauncherAccess *, Part>> canvases;
    return canvases;
}

// Packs a Key into one cache key, the kind's value in the high 32 bits and the id's bits in the
// low 32, which keyOf splits apart again: kind value 2 with id 5 gives 2·2^32 + 5.
quint64 hashOf(Key key)
{
    return (quint64(key.kind) << 32) | quint32(key.id);
}

QRect spriteRect(const SpriteCanvas &canvas, int id)
{
    return {canvas.spriteLeft(id), canvas.spriteTop(id), canvas.spriteWidth(id),
            canvas.spriteHeight(id)};
}

QString arrowName(Kind kind)
{
    // Any kind other than UpArrow is named as scrolling down.
    return kind == Kind::UpArrow ? QStringLiteral("向上滚动") : QStringLiteral("向下滚动");
}

} // namespace

// One item a canvas draws. It reads everything afresh from the launcher when asked, so it
// never tells an old title; it is invalid once its item is gone.
class CanvasItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The parent is a raw pointer: the CanvasAccessible that makes items deletes them through Qt
    // before it goes.
    CanvasItemAccessible(LauncherAccess &access, Part part, Key key, QAccessibleInterface &parent)
        : m_access(&access), m_part(part), m_key(key), m_parent(&parent)
    {
    }

    // Valid only while the LauncherAccess lives and the key still has an index in its part; the
    // other queries check this first.
    bool isValid() const override { return m_access && m_access->indexOf(m_part, m_key) >= 0; }
    // Items are drawn sprites, not objects, so none is given.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_access->name(m_part, m_key);
        if (t == QAccessible::Description)
            return m_access->description(m_part, m_key);
        return {};
    }

    QAccessible::Role role() const override
    {
        // Arrows and the bottom buttons act as buttons; grid items are list items, and category
        // and section items are page tabs.
        if (m_key.kind != Kind::Item || m_part == Part::Corner || m_part == Part::Edge)
            return QAccessible::Button;
        return m_part == Part::Grid ? QAccessible::ListItem : QAccessible::PageTab;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A hidden or scrolled-off item stays a child but is marked invisible and offscreen.
        if (!m_access->isShown(m_part, m_key)) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (m_key.kind == Kind::Item) {
            s.focusable = true;
            const std::optional<Key> focused = m_access->focusedKey(m_part);
            s.focused = focused && *focused == m_key;
        }
        // Only category and section items report selection.
        if (m_key.kind == Kind::Item && (m_part == Part::CategoryBar || m_part == Part::Tabs)) {
            s.selectable = true;
            s.selected = m_access->isSelected(m_part, m_key);
        }
        return s;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const SpriteCanvas &canvas = m_access->canvas(m_part);
        const QRect r = m_access->rect(m_part, m_key);
        // The launcher gives canvas coordinates; accessibility rectangles are in screen
        // coordinates.
        return QRect(canvas.mapToGlobal(r.topLeft()), r.size());
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        // Grid shortcuts can also take focus; every item can be pressed.
        if (m_part == Part::Grid && m_key.kind == Kind::Item)
            return {pressAction(), setFocusAction()};
        return {pressAction()};
    }
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        // Focus is honoured only for grid shortcuts, matching actionNames; any other action is
        // ignored.
        if (action == pressAction())
            m_access->press(m_part, m_key);
        else if (action == setFocusAction() && m_part == Part::Grid && m_key.kind == Kind::Item)
            m_access->focus(m_part, m_key);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void forgetLauncher() { m_access = nullptr; }

private:
    // Turns null when the LauncherAccess is destroyed, which makes the item invalid instead of
    // dangling.
    QPointer<LauncherAccess> m_access;
    const Part m_part;
    const Key m_key;
    QAccessibleInterface *m_parent;
};

// A canvas of the launcher with the items it draws as children.
class CanvasAccessible final : public QAccessibleWidget
{
public:
    CanvasAccessible(QWidget *canvas, LauncherAccess &access, Part part)
        : QAccessibleWidget(canvas, roleOf(part)), m_access(&access), m_part(part)
    {
    }
    ~CanvasAccessible() override
    {
        // Items are deleted first. The launcher's slot is cleared only if the launcher still
        // lives, so it never keeps a deleted interface.
        forgetItems();
        if (m_access) // the canvas went first
            m_access->m_interfaces[int(m_part)] = nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        // The name comes from the launcher; every other text is the widget's own.
        if (t == QAccessible::Name && m_access)
            return m_access->partName(m_part);
        return QAccessibleWidget::text(t);
    }
    // For the grid, itemCount finishes making a big section first.
    int childCount() const override { return m_access ? m_access->itemCount(m_part) : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (!m_access || index < 0 || index >= childCount())
            return nullptr;
        // The same key always gives back the same cached item.
        return itemFor(m_access->keyAt(m_part, index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child of another canvas, or a null one, has no index here.
        if (!m_access || !child || child->parent() != this)
            return -1;
        // The cache is searched by interface and the item's key is mapped to its current index, so
        // the index follows reordering.
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            if (QAccessible::accessibleInterface(*it) == child)
                return m_access->indexOf(m_part, keyOf(it.key()));
        }
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!m_access)
            return nullptr;
        const std::optional<Key> key = m_access->focusedKey(m_part);
        return key ? itemFor(*key) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!m_access)
            return nullptr;
        // Qt passes screen coordinates.
        const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
        // The arrows lie above the cells they scroll.
        for (int i = childCount() - 1; i >= 0; --i) {
            const Key key = m_access->keyAt(m_part, i);
            // Items are tried from the last index down, so an arrow, listed after the items, wins
            // where it lies over one; only shown items count.
            if (m_access->isShown(m_part, key) && m_access->rect(m_part, key).contains(p))
                return itemFor(key);
        }
        return nullptr;
    }

    // Items that are gone lose their interfaces.
    void dropGoneItems()
    {
        // An item whose key has no index any more, or every item once the launcher is gone, is
        // deleted through Qt, which frees its id.
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (m_access && m_access->indexOf(m_part, keyOf(it.key())) >= 0) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(*it);
            it = m_items.erase(it);
        }
    }
    // The items are deleted while their launcher can still answer, then the canvas stops asking
    // it.
    void forgetLauncher()
    {
        forgetItems();
        m_access = nullptr;
    }

private:
    static QAccessible::Role roleOf(Part part)
    {
        switch (part) {
        case Part::CategoryBar:
        case Part::Tabs:
            return QAccessible::PageTabList;
        case Part::Grid:
            return QAccessible::List;
        default:
            return QAccessible::Grouping;
        }
    }
    // The inverse of hashOf: the high 32 bits give the kind, and the low 32 the id, its sign
    // restored by the int cast.
    static Key keyOf(quint64 hash) { return {Kind(hash >> 32), int(quint32(hash))}; }

    QAccessibleInterface *itemFor(Key key) const
    {
        // Reuses the item made for this key, so a screen reader sees one object per item across
        // queries.
        if (const auto it = m_items.constFind(hashOf(key)); it != m_items.cend())
            return QAccessible::accessibleInterface(*it);
        // The parent must be passed as non-const and const queries make items, hence the
        // const_cast and the mutable cache.
        auto *item =
            new CanvasItemAccessible(*m_access, m_part, key, *const_cast<CanvasAccessible *>(this));
        // Qt registers and owns the new interface; the cache keeps only its id.
        m_items.insert(hashOf(key), QAccessible::registerAccessibleInterface(item));
        return item;
    }
    void forgetItems()
    {
        // Deleting through Qt also unregisters each id.
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

    QPointer<LauncherAccess> m_access;
    const Part m_part;
    mutable QHash<quint64, QAccessible::Id> m_items;
};

QAccessibleInterface *LauncherAccess::makeInterface(const QString &, QObject *object)
{
    // Qt asks every factory about an object; an unregistered one gets nullptr, so Qt makes its
    // usual interface.
    const auto it = registry().constFind(object);
    if (it == registry().cend())
        return nullptr;
    auto [access, part] = *it;
    auto *iface = new CanvasAccessible(static_cast<QWidget *>(object), *access, part);
    // Recorded so itemsChanged and refresh know this canvas has been asked about.
    access->m_interfaces[int(part)] = iface;
    return iface;
}

// The array's order gives each canvas its Part number, which indexes m_canvases, m_interfaces and
// the change mask.
LauncherAccess::LauncherAccess(Launcher &launcher, RecordFileService &files, const DataPaths &paths,
                               const LauncherCanvases &canvases)
    : m_launcher(launcher), m_files(files),
      m_paths(paths), m_canvases{canvases.categoryBar, canvases.tabStrip, canvases.grid,
                                 canvases.bottomLeft, canvases.bottomEdge}
{
    QAccessible::installFactory(makeInterface);
    for (int p = 0; p < kParts; ++p) {
        registry().insert(m_canvases[p], {this, Part(p)});
        // The filter watches focus, key and release events in order to announce the focused item.
        m_canvases[p]->installEventFilter(this);
        // A destroyed canvas is taken out of the registry at once.
        connect(m_canvases[p], &QObject::destroyed, this,
                [](QObject *canvas) { registry().remove(canvas); });
    }
}

LauncherAccess::~LauncherAccess()
{
    for (int p = 0; p < kParts; ++p) {
        // Removed first, so the factory stops making launcher interfaces for this canvas.
        registry().remove(m_canvases[p]);
        // The canvas may outlive the launcher: it goes back to a plain widget's interface.
        if (CanvasAccessible *iface = m_interfaces[p]) {
            // The interface drops its items and its launcher before it is deleted, so nothing it
            // keeps points at this object.
            iface->forgetLauncher();
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
}

void LauncherAccess::itemsChanged(const QWidget &canvas)
{
    const auto it = registry().constFind(&canvas);
    if (it == registry().cend())
        return;
    LauncherAccess *access = it->first;
    const int part = int(it->second);
    if (access->m_interfaces[part] == nullptr)
        return; // nobody asked
    // The first change in a pass of the event loop schedules one zero-delay refresh, and later
    // ones only add their part's bit. std::exchange hands the mask over and clears it, so a change
    // made during the refresh schedules another. Changes to parts 1 and 2 in one pass give mask 6
    // and a single refresh.
    if (access->m_changed == 0)
        QTimer::singleShot(0, access,
                           [access] { access->refresh(std::exchange(access->m_changed, 0)); });
    access->m_changed |= 1 << part;
}

void LauncherAccess::refresh(int parts)
{
    for (int p = 0; p < kParts; ++p) {
        CanvasAccessible *iface = m_interfaces[p];
        if (!(parts & (1 << p)) || iface == nullptr)
            continue;
        // Gone items are deleted before the reorder event, so the rereading finds only live
        // children.
        iface->dropGoneItems();
        // The event is sent only while assistive technology is active.
        if (QAccessible::isActive()) {
            QAccessibleEvent event(m_canvases[p], QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }
}

int LauncherAccess::itemCount(Part part) const
{
    const LauncherState &s = m_launcher.state();
    switch (part) {
    case Part::CategoryBar: {
        const CategoryBarView &view = m_launcher.categoryBar().view();
        // The category bar's arrows count as items only while they are shown.
        return int(s.categorySprites.size()) + int(view.up) + int(view.down);
    }
    case Part::Tabs:
        return int(s.sectionTabSprites.size());
    case Part::Grid:
        // A big section's shortcuts below the screen are made first, as for any input.
        m_launcher.grid().finishMaking();
        // The scroll indicators count as items only while their sprite ids are non-zero.
        return int(s.shortcutIconSprites.size()) + int(s.upIndicator != 0) +
               int(s.downIndicator != 0);
    case Part::Corner:
    case Part::Edge:
        // Each bottom canvas has two buttons.
        return 2;
    }
    return 0;
}

Key LauncherAccess::keyAt(Part part, int index) const
{
    const LauncherState &s = m_launcher.state();
    switch (part) {
    case Part::CategoryBar: {
        const CategoryBarView &view = m_launcher.categoryBar().view();
        // With the up arrow shown, index 0 is the arrow and every later index moves back by one:
        // index 3 is the category at position 2.
        if (view.up && index-- == 0)
            return {Kind::UpArrow, 0};
        if (index < s.categorySprites.size())
            return {Kind::Item, s.categorySprites[index]};
        // Any index past the categories is taken as the down arrow.
        return {Kind::DownArrow, 0};
    }
    case Part::Tabs:
        // value() gives sprite id 0 for an index past the tabs.
        return {Kind::Item, s.sectionTabSprites.value(index)};
    case Part::Grid:
        if (index < s.shortcutIconSprites.size())
            return {Kind::Item, s.shortcutIconSprites[index]};
        // The up indicator, if any, comes after the icons, then the down one: with 10 icons and
        // both indicators, index 10 is up and 11 is down.
        if (index == s.shortcutIconSprites.size() && s.upIndicator != 0)
            return {Kind::UpArrow, 0};
        return {Kind::DownArrow, 0};
    case Part::Corner:
        // Each bottom canvas's two buttons are taken as consecutive Button values starting at
        // ProgramMenu or AddSection.
        return {Kind::Item, BottomBar::ProgramMenu + index};
    case Part::Edge:
        return {Kind::Item, BottomBar::AddSection + index};
    }
    return {};
}

// The inverse of keyAt, giving -1 for a key no longer present; that -1 makes an item invalid and
// lets dropGoneItems delete it.
int LauncherAccess::indexOf(Part part, Key key) const
{
    const LauncherState &s = m_launcher.state();
    switch (part) {
    case Part::CategoryBar: {
        const CategoryBarView &view = m_launcher.categoryBar().view();
        const int up = int(view.up);
        if (key.kind == Kind::UpArrow)
            return view.up ? 0 : -1;
        // The down arrow follows the up arrow, if shown, and every category.
        if (key.kind == Kind::DownArrow)
            return view.down ? up + int(s.categorySprites.size()) : -1;
        const qsizetype i = s.categorySprites.indexOf(key.id);
        return i < 0 ? -1 : up + int(i);
    }
    case Part::Tabs:
        return key.kind == Kind::Item ? int(s.sectionTabSprites.indexOf(key.id)) : -1;
    case Part::Grid: {
        const int n = int(s.shortcutIconSprites.size());
        if (key.kind == Kind::UpArrow)
            return s.upIndicator != 0 ? n : -1;
        // The down indicator sits at n when the up one is absent and at n + 1 when it is present.
        if (key.kind == Kind::DownArrow)
            return s.downIndicator != 0 ? n + int(s.upIndicator != 0) : -1;
        return int(s.shortcutIconSprites.indexOf(key.id));
    }
    case Part::Corner:
    case Part::Edge: {
        const int first = part == Part::Corner ? BottomBar::ProgramMenu : BottomBar::AddSection;
        // Only ids first and first + 1 belong to this canvas, at indexes 0 and 1.
        return key.kind == Kind::Item && key.id >= first && key.id <= first + 1 ? key.id - first
                                                                                : -1;
    }
    }
    return -1;
}

int LauncherAccess::shortcutOf(Key key) const
{
    // A shortcut's number is its icon's position plus one; arrows and unknown ids give 0.
    return key.kind == Kind::Item ? int(m_launcher.state().shortcutIconSprites.indexOf(key.id)) + 1
                                  : 0;
}

std::optional<Key> LauncherAccess::focusedKey(Part part) const
{
    // A part without keyboard focus has no focused item.
    if (!canvas(part).hasFocus())
        return std::nullopt;
    const LauncherState &s = m_launcher.state();
    int id = 0;
    switch (part) {
    case Part::CategoryBar:
        // value() gives 0 for a number out of range, which means no focus below.
        id = s.categorySprites.value(s.selection.currentCategory - 1);
        break;
    case Part::Tabs:
        id = s.sectionTabSprites.value(s.selection.currentSection - 1);
        break;
    case Part::Grid:
        id = s.shortcutIconSprites.value(s.selection.focusedShortcut - 1);
        break;
    case Part::Corner:
    case Part::Edge: {
        // The keys' focused button counts only if it lies on this canvas.
        const int b = m_launcher.keys().focusedButton();
        if (indexOf(part, {Kind::Item, b}) >= 0)
            return Key{Kind::Item, b};
        return std::nullopt;
    }
    }
    return id != 0 ? std::optional<Key>(Key{Kind::Item, id}) : std::nullopt;
}

QString LauncherAccess::partName(Part part) const
{
    switch (part) {
    case Part::CategoryBar:
        return QStringLiteral("类别");
    case Part::Tabs:
        return QStringLiteral("栏目");
    case Part::Grid: {
        const QString section =
            m_launcher.tabs().title(m_launcher.state().selection.currentSection);
        // The grid is named after the current section's tab, with a generic name when that title
        // is empty.
        return section.isEmpty() ? QStringLiteral("快捷方式") : section;
    }
    default:
        return {};
    }
}

QString LauncherAccess::name(Part part, Key key) const
{
    if (key.kind != Kind::Item)
        return arrowName(key.kind);
    const LauncherState &s = m_launcher.state();
    switch (part) {
    case Part::CategoryBar:
        // A category's name sits at the same position as its sprite.
        return s.categoryNames.value(s.categorySprites.indexOf(key.id));
    case Part::Tabs:
        return m_launcher.tabs().title(int(s.sectionTabSprites.indexOf(key.id)) + 1);
    case Part::Grid: {
        const QString file = m_launcher.shortcutFile();
        const int k = shortcutOf(key);
        // Title and address are read from the shortcut file on every query, so a renamed shortcut
        // is told at once.
        const QString title = m_files.readFieldOf(file, k, ShortcutTitle);
        const QString address = m_files.readFieldOf(file, k, ShortcutAddress);
        // A shortcut without a title is known by where it leads.
        return title.trimmed().isEmpty() ? platform::shownAddress(address) : title;
    }
    case Part::Corner:
    case Part::Edge:
        return BottomBar::toolTip(BottomBar::Button(key.id));
    }
    return {};
}

QString LauncherAccess::description(Part part, Key key) const
{
    if (part != Part::Grid || key.kind != Kind::Item)
        return {};
    const int k = shortcutOf(key);
    const QString file = m_launcher.shortcutFile();
    const QString remark = m_files.readFieldOf(file, k, ShortcutRemark);
    const QString address = m_files.readFieldOf(file, k, ShortcutAddress);
    // As the tooltip tells it.
    QString text = remark.isEmpty() ? platform::shownAddress(address) : remark;
    // A missing target's text, when there is one, goes on its own line before the rest.
    if (const QString missing = m_launcher.grid().missingTargetText(k); !missing.isEmpty())
        text = missing + u'\n' + text;
    return text;
}

QRect LauncherAccess::rect(Part part, Key key) const
{
    const LauncherState &s = m_launcher.state();
    const SpriteCanvas &c = canvas(part);
    switch (part) {
    case Part::CategoryBar: {
        const CategoryBarView &view = m_launcher.categoryBar().view();
        // The arrows take the full-width strips above view.top and below view.bottom.
        if (key.kind == Kind::UpArrow)
            return {0, 0, c.width(), view.top};
        if (key.kind == Kind::DownArrow)
            return {0, view.bottom, c.width(), c.height() - view.bottom};
        // The cell as far as it shows between the arrows.
        return spriteRect(c, key.id).intersected({0, view.top, c.width(), view.bottom - view.top});
    }
    case Part::Tabs:
        return spriteRect(c, key.id);
    case Part::Grid: {
        if (key.kind != Kind::Item)
            return spriteRect(c, key.kind == Kind::UpArrow ? s.upIndicator : s.downIndicator);
        QRect r = spriteRect(c, key.id);
        const int k = shortcutOf(key);
        // A shortcut's area covers its icon and, when it has one, its title sprite.
        if (k >= 1 && k <= s.shortcutTitleSprites.size())
            r |= spriteRect(c, s.shortcutTitleSprites[k - 1]);
        return r;
    }
    case Part::Corner:
    case Part::Edge: {
        const BottomBar &bar = m_launcher.bottomBar();
        const auto b = BottomBar::Button(key.id);
        // A button is reported at its rest position with its sprite's size.
        return QRect(bar.restPosition(b),
                     QSize(c.spriteWidth(bar.sprite(b)), c.spriteHeight(bar.sprite(b))));
    }
    }
    return {};
}

bool LauncherAccess::isSelected(Part part, Key key) const
{
    const Selection &s = m_launcher.state().selection;
    if (part == Part::CategoryBar)
        return key.kind == Kind::Item && key.id == s.selectedCategorySprite;
    if (part == Part::Tabs)
        return key.kind == Kind::Item && indexOf(part, key) + 1 == s.currentSection;
    return false;
}

bool LauncherAccess::isShown(Part part, Key key) const
{
    if (part == Part::Grid && key.kind == Kind::Item) {
        const QRect r = rect(part, key);
        // A grid shortcut counts as shown when the grid shows it and its top is above the canvas's
        // bottom edge. Other items count when their rectangle is not empty, so a category cell
        // scrolled out from between the arrows is hidden.
        return m_launcher.grid().isShown(shortcutOf(key)) && r.top() < canvas(part).height();
    }
    return !rect(part, key).isEmpty();
}

void LauncherAccess::press(Part part, Key key)
{
    // The press runs on a zero-delay timer, so the accessibility call returns before the launcher
    // reloads, which may delete this very item. The key is looked up again then, and a gone key
    // does nothing.
    QTimer::singleShot(0, this, [this, part, key] {
        const int index = indexOf(part, key);
        if (index < 0)
            return;
        switch (part) {
        case Part::CategoryBar:
            if (key.kind == Kind::Item) {
                // As a click: the category shown stays as it is.
                const int n = int(m_launcher.state().categorySprites.indexOf(key.id)) + 1;
                if (n != m_launcher.state().selection.currentCategory)
                    m_launcher.showCategory(n);
            } else
                m_launcher.categoryBar().scroll(key.kind == Kind::UpArrow ? -1 : 1);
            break;
        case Part::Tabs:
            m_launcher.showSection(index + 1);
            break;
        case Part::Grid:
            // A grid shortcut is launched through the same signal as a click; an indicator scrolls
            // one row.
            if (key.kind == Kind::Item)
                emit m_launcher.mouse().launchRequested(index + 1);
            else
                m_launcher.grid().scrollRow(key.kind == Kind::UpArrow ? ScrollDirection::Up
                                                                      : ScrollDirection::Down);
            break;
        case Part::Corner:
        case Part::Edge:
            // A bottom button raises the bar's own activated signal, as a click would.
            emit m_launcher.bottomBar().activated(BottomBar::Button(key.id));
            break;
        }
    });
}

void LauncherAccess::focus(Part part, Key key)
{
    // Only a grid shortcut can take focus.
    if (part != Part::Grid || shortcutOf(key) == 0)
        return;
    canvas(part).setFocus(Qt::OtherFocusReason);
    m_launcher.grid().setFocusedShortcut(shortcutOf(key));
    announceFocusLater();
}

bool LauncherAccess::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Qt tells the screen reader about the canvas itself; the item follows.
        m_focusPart = -1;
        announceFocusLater();
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
        announceFocusLater();
        break;
    default:
        break;
    }
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

void LauncherAccess::announceFocusLater()
{
    // Several events in one pass give a single announcement, and none is made without assistive
    // technology.
    if (m_announcePending || !QAccessible::isActive())
        return;
    m_announcePending = true;
    QTimer::singleShot(0, this, [this] {
        m_announcePending = false;
        announceFocus();
    });
}

void LauncherAccess::announceFocus()
{
    // A menu opened from the keyboard has the focus now; Qt tells about it.
    if (QApplication::activePopupWidget() != nullptr)
        return;
    // The first part with a focused item is announced; the same part and key as last time announce
    // nothing.
    for (int p = 0; p < kParts; ++p) {
        const std::optional<Key> key = focusedKey(Part(p));
        if (!key)
            continue;
        if (m_focusPart == p && m_focusKey == *key)
            return;
        m_focusPart = p;
        m_focusKey = *key;
        QAccessibleEvent event(m_canvases[p], QAccessible::Focus);
        // The child index lets the screen reader find the item within the canvas.
        event.setChild(indexOf(Part(p), *key));
        QAccessible::updateAccessibility(&event);
        return;
    }
    // With no focused item anywhere, the next focused one is announced even if it matches the
    // last.
    m_focusPart = -1;
}
