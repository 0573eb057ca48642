#pragma once

#include "view/grid_layout.h"
#include "view/launcher_state.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QTimer>

#include <climits>
#include <functional>

class DataPaths;
class QElapsedTimer;
class RecordFileService;
class SpriteCanvas;
namespace platform {
enum class TargetState;
class IconProvider;
} // namespace platform

// The grid of the current section's shortcuts: makes their sprites, lays them out in the
// section's view mode, scrolls them by rows, keeps the two scroll indicators and draws the
// hover mark, the pressed look and the delayed tooltip.
//
// A section costs its first frame only what is on screen. A new shortcut sprite shows a blank
// of its icon's size (the layout needs no more) and the shortcuts shown get their icons before
// the grid is painted. Once it is painted, the others get theirs in short slices from the event
// loop, and a big section's shortcuts below the rows shown get their sprites the same way
// first (see makeLater), so a section of thousands neither delays its first frame nor blocks
// input. A row scrolled into view gets its icons at once.
class ShortcutGrid final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutGrid)

public:
    // window is the main window, whose width sets the columns.
    ShortcutGrid(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                 SpriteCanvas &canvas, platform::IconProvider &icons, const QWidget &window);
    ~ShortcutGrid() override;

    SpriteCanvas &canvas() { return m_canvas; }
    // A title in the shortcut's colour, made readable on the grid's ground where it is not
    // (a red or yellow on white, a black on the dark look's slate).
    QColor shownTitleColour(int bgr) const;
    // Takes the skin pictures and ground of the look now chosen; the next load shows them.
    void takeSkinPictures();
    static QFont titleFont();
    // The title as the grid shows it: cut with "…" to the room it has (titleRoom).
    QString fittedTitle(const QString &title) const;

    // Shortcut sprites still showing the blank instead of their icon.
    int pendingIcons() const { return int(m_pendingIcons.size()); }
    // Checks of shortcuts' targets asked and not answered yet.
    int pendingTargetChecks() const { return m_targetChecks; }

    // Shortcuts a load makes at once: those in the rows the grid shows and a row more, so the
    // scroll indicators come out as for the whole section; with the first row at firstRowTop
    // (scrolled up when above kGridTop), through the same rows.
    int shortcutsOnScreen(int firstRowTop = kGridTop) const;
    // The top of the first row: where shortcut 1's icon stands, kGridTop in an empty grid.
    int firstRowTop() const;
    // Shortcuts first to last are made after the grid is painted, a slice at a time, by
    // make(from, to), which appends their sprites as addShortcutSprites does; the grid places
    // them. Any input first makes all of them, so what the user does meets the whole section.
    void makeLater(int first, int last, std::function<void(int from, int to)> make);
    // Makes every shortcut still to be made; clear() forgets them.
    void finishMaking();
    // Shortcuts whose sprites are still to be made.
    int pendingShortcuts() const { return m_unmade.make ? m_unmade.last - m_unmade.next + 1 : 0; }

    // Removes every shortcut sprite and the indicators; the lists become empty.
    void clear();
    // Takes the sprites of shortcuts first to the last out of the lists and out of sight, in
    // order, for the same shortcuts once they are made again at other numbers (takeSetAside);
    // the lists end before first. Nothing is laid out.
    void setAsideFrom(int first);
    // Appends the sprites of the next shortcut set aside to the lists, as addShortcutSprites
    // would make them; false when none is left.
    bool takeSetAside();
    // The ground behind the grid: a section's own (field 4 of its record), or the skin's white
    // for an empty or unticked text. A picture is read again only when the text changed.
    void showBackdrop(const QString &fieldText);
    // The faint hint an empty section shows.
    static QString emptyHint();
    // Appends the sprites of one shortcut, its title in colour (the stored text of the colour
    // field); the icon is fetched later from its record.
    void addShortcutSprites(const QString &title, bool withTitle, const QString &colour = {});

    void layoutGrid(GridStart start = GridStart::FromTop, int anchor = 0, int limit = 0);
    void updateScrollIndicators();
    void scrollRow(ScrollDirection direction);
    // The up or down indicator in its held or its normal look.
    void showIndicatorPressed(bool up, bool pressed);

    // The shortcut whose icon or title holds the point, 0 for none.
    int shortcutAt(QPoint point) const;
    void markHovered(int shortcut);
    // The pointer moved over the marked shortcut: its tooltip waits a full second again.
    void restartTooltipTimer();
    // Whether the shortcut is shown: not in a row scrolled above the grid.
    bool isShown(int shortcut) const;
    void clearHoverMark();
    void drawPressedLook(int shortcut);
    // Forgets the remembered tooltip and hides it (the pointer is over empty grid).
    void forgetTooltip();
    // What the tooltip of shortcut k says first when its target is not there; empty otherwise.
    QString missingTargetText(int shortcut) const;

    // The keyboard's focus: shortcut k (0 for none) is scrolled into view and gets the focus
    // mark, which shows while shown is set and follows every layout and scroll. k = count + 1
    // is the empty cell after the last shortcut, where the section's menu opens.
    void setFocusedShortcut(int shortcut);
    void setFocusShown(bool shown);
    bool focusShown() const { return m_focusShown; }
    // Whether the keyboard is on the empty cell after the last shortcut.
    bool emptyCellFocused() const;
    // Where a shortcut added next would stand: the empty cell after the last one.
    QRect emptyCellRect() const;
    // Shortcuts in the first row: the columns of the layout shown.
    int shortcutsInFirstRow() const;
    // Shortcuts a full row holds at the window's width.
    int columns() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString shortcutFile() const;
    // Lays shortcuts from on out, those before it staying where they are.
    void place(GridStart start, int anchor, int limit, int from);
    void makeShortcuts(int count);
    // One slice of the work that waits for the grid's paint: sprites still to be made first,
    // then icons still to be fetched.
    void workAfterPaint();
    void startWorkAfterPaint();
    void setTitleLook(int shortcut, bool hovered);
    void tooltipTick();
    QRect iconRect(int shortcut) const;
    void moveAll(int dy);
    // Sprites before shortcut from have not moved since the last call: only the others are
    // looked at again.
    void clipScrolledRows(int from = 1);
    void showFocusFrame();
    // The blank a sprite shows until its icon is looked up; one pixmap per size.
    QPixmap blankIcon(int size);
    // Looks up and shows the icons of those shortcuts that still wait for them.
    void fetchIcons(const QList<int> &shortcuts);
    void fetchShownIcons(int from = 1);
    void fetchNextIcons(const QElapsedTimer &clock);
    // Dims the icons of the shown sprites (id, the picture's cacheKey()) whose targets are not
    // there, as the background check answered.
    void markMissingTargets(const QList<std::pair<int, qint64>> &shown, const QList<platform::TargetState> &states);

    LauncherState &m_state;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    SpriteCanvas &m_canvas;
    platform::IconProvider &m_icons;
    const QWidget &m_window;
    const QFont m_titleFont;
    const QFontMetrics m_titleMetrics;
    QTimer m_tooltipTimer;
    QString m_backdropText; // what showBackdrop last showed
    bool m_backdropShown = false;               // in the look now chosen
    std::array<QPixmap, 4> m_indicatorPictures; // up, up pressed, down, down pressed

    // Icon sprites still showing the blank. Their addresses are read from the shortcut file
    // when fetched, so a big section keeps no second copy of them.
    QSet<int> m_pendingIcons;
    int m_firstShownTop = INT_MAX; // of the rows on screen, as clipScrolledRows last found it
    int m_pendingNext = 0; // the slices fetch from shortcut m_pendingNext + 1 on
    QHash<int, QPixmap> m_blankIcons;
    // Icon sprites of shortcuts whose target is not there, as their icons were fetched
    // (platform::TargetState, never Present).
    QHash<int, int> m_missingTargets;
    // The marked look of icons, by the icon's cacheKey() and the state.
    QHash<std::pair<qint64, int>, QPixmap> m_markedIcons;
    int m_targetChecks = 0;
    int m_generation = 0; // grows with every clear()

    struct SetAside
    {
        QList<int> icons, titles;
        QStringList fullTitles;
        qsizetype next = 0; // the next one taken back
    } m_setAside;
    struct Unmade
    {
        int next = 0;
        int last = 0;
        std::function<void(int, int)> make; // empty when nothing waits
    } m_unmade;
    // The slices run once the grid has been painted since it was cleared, or at once while it
    // is hidden; the gate timer opens the way if no paint comes.
    bool m_painted = false;
    bool m_focusShown = false;
    bool m_emptyCellFocused = false; // the keyboard is on the cell after the last shortcut
    QTimer m_workTimer;
    QTimer m_paintGate;
};
