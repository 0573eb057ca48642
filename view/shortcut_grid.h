#pragma once

#include "view/grid_layout.h"
#include "view/launcher_state.h"

#include <QFont>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QPixmap>
#include <QTimer>

class DataPaths;
class RecordFileService;
namespace platform {
class IconProvider;
class SpriteCanvas;
} // namespace platform

// The grid of the current section's shortcuts: makes their sprites, lays them out in the
// section's view mode, scrolls them by rows, keeps the two scroll indicators and draws the
// hover mark, the pressed look and the delayed tooltip.
//
// Icons cost only what is on screen: a new shortcut sprite shows a blank of its icon's size
// (the layout needs no more), the shortcuts shown get their icons before the grid is painted,
// and the others get theirs in short slices from the event loop, so a section of thousands
// neither delays its first frame nor blocks input. A row scrolled into view gets its icons at
// once.
class ShortcutGrid final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutGrid)

public:
    // window is the main window, whose width sets the columns.
    ShortcutGrid(LauncherState &state, RecordFileService &files, const DataPaths &paths,
                 platform::SpriteCanvas &canvas, platform::IconProvider &icons, const QWidget &window);
    ~ShortcutGrid() override;

    platform::SpriteCanvas &canvas() { return m_canvas; }
    static QFont titleFont();
    // Pixel widths of "汉" and "w" in the title font, for the layout's title fitting.
    static std::array<int, 2> measureGlyphs();

    // Shortcut sprites still showing the blank instead of their icon.
    int pendingIcons() const { return int(m_pendingIcons.size()); }

    // Removes every shortcut sprite and the indicators; the lists become empty.
    void clear();
    // Appends the sprites of one shortcut; its record must be the current record of the open
    // shortcut file (its title colour is read from it, its icon address when the icon is
    // fetched).
    void addShortcutSprites(const QString &title, bool withTitle);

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

private:
    QString shortcutFile() const;
    void setTitleLook(int shortcut, bool hovered);
    void tooltipTick();
    QRect iconRect(int shortcut) const;
    void moveAll(int dy);
    void clipScrolledRows();
    // The blank a sprite shows until its icon is looked up; one pixmap per size.
    QPixmap blankIcon(int size);
    // Looks up and shows the icons of those shortcuts that still wait for them.
    void fetchIcons(const QList<int> &shortcuts);
    void fetchShownIcons();
    void fetchNextIcons();

    LauncherState &m_state;
    RecordFileService &m_files;
    const DataPaths &m_paths;
    platform::SpriteCanvas &m_canvas;
    platform::IconProvider &m_icons;
    const QWidget &m_window;
    const QFont m_titleFont;
    QTimer m_tooltipTimer;
    std::array<QPixmap, 4> m_indicatorPictures; // up, up pressed, down, down pressed

    // Icon sprites still showing the blank. Their addresses are read from the shortcut file
    // when fetched, so a big section keeps no second copy of them.
    QSet<int> m_pendingIcons;
    int m_pendingNext = 0; // the slices fetch from shortcut m_pendingNext + 1 on
    QTimer m_iconTimer;
    QHash<int, QPixmap> m_blankIcons;
};
