/*
 * Handles the grid canvas's mouse signals over the shared LauncherState. Pointer moves mark the
 * hovered shortcut or, while a left press is held, frame a drop cell, and releases either reorder
 * or launch. Right buttons ask for one of the two menus. A press on a scroll indicator starts
 * m_autoScroll, whose ticks scroll one row at a time until the list's end or a release stops it.
 * The state's hoveredShortcut, pressActive, dropTarget, autoScrollDirection and selectedShortcut
 * carry each gesture from press to release, so a release acts only on what the matching press and
 * moves recorded.
 */
#include "view/grid_mouse.h"

#include "view/bottom_bar.h"
#include "view/grid_hit.h"
#include "view/section_tabs.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <QToolTip>

namespace {
const QColor kDropFrameColour(0xFF, 0x00, 0xFF);
const QColor kMarkColour(0xC0, 0xC0, 0xC0);
// A held left press on an indicator scrolls a row every 50 ms; a right press, at 10 ms, scrolls
// five times as fast.
constexpr int kLeftScrollInterval = 50;
constexpr int kRightScrollInterval = 10;
} // namespace

GridMouse::GridMouse(LauncherState &state, ShortcutGrid &grid, SectionTabs &tabs, BottomBar &buttons)
    : m_state(state), m_grid(grid), m_tabs(tabs), m_buttons(buttons)
{
    connect(&m_autoScroll, &QTimer::timeout, this, &GridMouse::autoScrollTick);
    SpriteCanvas &c = m_grid.canvas();
    connect(&c, &SpriteCanvas::pointerMoved, this, &GridMouse::trackPointer);
    connect(&c, &SpriteCanvas::leftButtonDown, this, &GridMouse::pressGrid);
    connect(&c, &SpriteCanvas::leftButtonUp, this, &GridMouse::releaseGrid);
    connect(&c, &SpriteCanvas::rightButtonDown, this, &GridMouse::rightPressGrid);
    // The release position is dropped: the menu opens at the cursor, and the shortcut it is for
    // was chosen at the press.
    connect(&c, &SpriteCanvas::rightButtonUp, this, [this](int, int) { rightReleaseGrid(); });
    connect(&c, &SpriteCanvas::wheel, this, &GridMouse::wheel);
}

GridMouse::~GridMouse() = default;

QRect GridMouse::iconRect(int k) const
{
    const SpriteCanvas &c = m_grid.canvas();
    // value() yields sprite id 0 for a k outside the list instead of indexing out of range.
    const int id = m_state.shortcutIconSprites.value(k - 1);
    return {c.spriteLeft(id), c.spriteTop(id), c.spriteWidth(id), c.spriteHeight(id)};
}

QRect GridMouse::titleRect(int k) const
{
    // A k past the title list, as when no title sprites were made, gives an empty rectangle
    // instead of indexing out of range.
    if (k > m_state.shortcutTitleSprites.size())
        return {};
    const SpriteCanvas &c = m_grid.canvas();
    const int id = m_state.shortcutTitleSprites[k - 1];
    return {c.spriteLeft(id), c.spriteTop(id), c.spriteWidth(id), c.spriteHeight(id)};
}

int GridMouse::iconTop(int k) const
{
    return m_grid.canvas().spriteTop(m_state.shortcutIconSprites.value(k - 1));
}

int GridMouse::shortcutAtForHover(QPoint point) const
{
    // Shortcuts are tried in record order and the first shown one whose hover area holds the point
    // wins; 0 means none.
    for (int k = 1; k <= m_state.shortcutIconSprites.size(); ++k)
        if (m_grid.isShown(k) &&
            inHoverArea(m_state.view.viewMode, iconRect(k), titleRect(k), point))
            return k;
    return 0;
}

void GridMouse::trackPointer(int x, int y)
{
    // Tab hover is cleared on every move over the grid, even when nothing else happens.
    m_tabs.clearHover();
    const int n = int(m_state.shortcutIconSprites.size());
    // Nothing is tracked with no shortcuts, while pressedButton is set, or when no section tab
    // exists.
    if (n == 0 || m_state.pressedButton != 0 || m_state.sectionTabSprites.isEmpty())
        return;
    const QPoint p(x, y);

    if (m_state.pressActive) {
        const int dragged = m_state.selection.hoveredShortcut;
        // While dragging, hoveredShortcut still names the dragged shortcut. showDropTarget clears
        // the drawing, so the pressed look is drawn again after it. scrollAnchor holds the first
        // icon's top only while a drop cell is under the pointer, 0 otherwise.
        m_state.view.scrollAnchor = showDropTarget(p, dragged) != 0 ? iconTop(1) : 0;
        m_grid.drawPressedLook(dragged);
        return;
    }

    if (m_state.view.hoverSuspended != 0)
        return;
    if (const int k = shortcutAtForHover(p)) {
        // Moving within the marked shortcut only restarts the tooltip delay instead of marking it
        // again.
        if (k != m_state.selection.hoveredShortcut)
            m_grid.markHovered(k);
        else
            m_grid.restartTooltipTimer();
        return;
    }
    // Off every shortcut, the tooltip and the mark both go.
    m_grid.forgetTooltip();
    m_grid.clearHoverMark();
}

int GridMouse::showDropTarget(QPoint point, int dragged)
{
    SpriteCanvas &c = m_grid.canvas();
    // The old frame and target are dropped first, so a point over no cell leaves nothing framed
    // and returns 0.
    c.clearDrawing();
    m_state.view.dropTarget = 0;
    for (int k = 1; k <= m_state.shortcutIconSprites.size(); ++k) {
        // The dragged shortcut and hidden ones are never targets.
        if (k == dragged || !m_grid.isShown(k))
            continue;
        const DropCell drop = dropCell(m_state.view.viewMode, m_state.view.sideBySide, iconRect(k), titleRect(k),
                                       m_state.metrics.cellWidth, m_state.metrics.rowHeight, c.width());
        if (!drop.cell.contains(point))
            continue;
        c.setPenColour(kDropFrameColour);
        c.setPenStyle(SpriteCanvas::PenStyle::Dotted);
        c.drawRoundRect(drop.frame.left(), drop.frame.top(), drop.frame.right(), drop.frame.bottom(), 2, 2);
        // The pen goes back to the solid mark colour for later drawing on the canvas.
        c.setPenStyle(SpriteCanvas::PenStyle::Solid);
        c.setPenColour(kMarkColour);
        m_state.view.dropTarget = k;
        // The first cell that holds the point is kept.
        break;
    }
    return m_state.view.dropTarget;
}

bool GridMouse::pressIndicator(QPoint point, int interval)
{
    const SpriteCanvas &c = m_grid.canvas();
    const IndicatorZone zone = indicatorZoneAt(point, c.width(), c.height());
    if (zone == IndicatorZone::None)
        return false;
    m_grid.showIndicatorPressed(zone == IndicatorZone::Up, true);
    // Direction 1 is up and 2 is down, as autoScrollTick reads them.
    m_state.autoScrollDirection = zone == IndicatorZone::Up ? 1 : 2;
    m_autoScroll.start(interval);
    return true;
}

void GridMouse::pressGrid(int x, int y)
{
    QToolTip::hideText();
    // Only a hovered shortcut becomes pressed, and the indicator check follows either way, so one
    // press can do both.
    if (const int k = m_state.selection.hoveredShortcut) {
        m_grid.canvas().clearDrawing();
        m_grid.drawPressedLook(k);
        m_state.pressActive = true;
    }
    pressIndicator({x, y}, kLeftScrollInterval);
}

void GridMouse::releaseGrid(int x, int y)
{
    m_buttons.cancelPress();
    const int k = m_state.selection.hoveredShortcut;
    // Acts only when this release ends a press that began on a shortcut.
    if (k != 0 && m_state.pressActive) {
        if (const int target = m_state.view.dropTarget) {
            // The first icon's top is read before the move, so the grid is laid out again at the
            // same scroll position.
            const int top = iconTop(1);
            m_state.view.dropTarget = 0;
            m_grid.canvas().clearDrawing();
            m_state.pressActive = false;
            // The mark names the shortcut by its place, so it goes before the places change.
            m_grid.clearHoverMark();
            emit moveRequested(target, k);
            m_grid.layoutGrid(GridStart::AtAnchor, top);
        } else {
            // Without a drop target it is a click only when released inside the pressed shortcut's
            // click area; releasing elsewhere cancels it.
            const bool onIt = inClickArea(m_state.view.viewMode, iconRect(k), titleRect(k), {x, y});
            m_grid.canvas().clearDrawing();
            m_state.pressActive = false;
            m_grid.clearHoverMark();
            if (onIt)
                emit launchRequested(k);
        }
    }
    // Whatever the press was, it ends here, together with any auto-scroll and the open-menu flag.
    m_state.pressActive = false;
    if (m_state.autoScrollDirection != 0)
        stopAutoScroll();
    m_state.view.menuOpen = 0;
}

void GridMouse::rightPressGrid(int x, int y)
{
    // A right press on an indicator scrolls instead of asking for a menu.
    if (pressIndicator({x, y}, kRightScrollInterval))
        return;
    // A right press while an auto-scroll still runs is ignored.
    if (m_state.autoScrollDirection != 0)
        return;
    // Updates hoveredShortcut for this point, so the menu is for the shortcut under the pointer,
    // or 0 for empty space.
    trackPointer(x, y);
    if (m_state.shortcutIconSprites.isEmpty()) {
        m_state.view.selectedShortcut = 0;
        return;
    }
    m_state.view.selectedShortcut = m_state.selection.hoveredShortcut;
    m_state.view.scrollAnchor = iconTop(1);
}

void GridMouse::rightReleaseGrid()
{
    // Releasing after an indicator press only stops the scroll.
    if (m_state.autoScrollDirection != 0) {
        stopAutoScroll();
        return;
    }
    int &selected = m_state.view.selectedShortcut;
    // stopAutoScroll leaves -1. When a scroll stops by itself at the list's end, this release
    // would otherwise open a menu; the -1 swallows that one release.
    if (selected == -1) {
        selected = 0;
        return;
    }
    m_state.view.menuOpen = 1;
    const bool hasSection = !m_state.sectionTabSprites.isEmpty();
    // 0 asks for the general menu and any other number for that shortcut's menu, both only when a
    // section tab exists.
    if (selected == 0) {
        if (hasSection)
            emit generalMenuRequested();
    } else if (hasSection) {
        emit shortcutMenuRequested(selected);
    }
    m_grid.clearHoverMark();
}

void GridMouse::wheel(int steps)
{
    if (m_state.shortcutIconSprites.isEmpty())
        return;
    // Negative steps scroll down and positive ones up, one row per step: -3 scrolls three rows
    // down.
    for (int i = 0; i < std::abs(steps); ++i)
        m_grid.scrollRow(steps < 0 ? ScrollDirection::Down : ScrollDirection::Up);
}

void GridMouse::autoScrollTick()
{
    const int n = int(m_state.shortcutIconSprites.size());
    if (n == 0) {
        stopAutoScroll();
        return;
    }
    const int gridHeight = m_grid.canvas().height();
    if (m_state.autoScrollDirection == 2) {
        // Down stops once the down indicator is gone or the last icon's top sits one rowHeight
        // above the grid's bottom, so the last row is fully shown.
        if (m_state.downIndicator == 0 || iconTop(n) == gridHeight - m_state.metrics.rowHeight)
            stopAutoScroll();
        else
            m_grid.scrollRow(ScrollDirection::Down);
    } else if (m_state.autoScrollDirection == 1) {
        // Up stops once the up indicator is gone or the first icon is back at its top position of
        // 5.
        if (m_state.upIndicator == 0 || iconTop(1) == 5)
            stopAutoScroll();
        else
            m_grid.scrollRow(ScrollDirection::Up);
    } else {
        stopAutoScroll();
    }
}

void GridMouse::stopAutoScroll()
{
    m_autoScroll.stop();
    // The indicator is drawn released only if one was pressed.
    if (m_state.autoScrollDirection != 0)
        m_grid.showIndicatorPressed(m_state.autoScrollDirection == 1, false);
    m_state.autoScrollDirection = 0;
    // -1 tells rightReleaseGrid that the next right release ends a scroll rather than asking for a
    // menu.
    m_state.view.selectedShortcut = -1;
}
