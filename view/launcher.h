#pragma once

#include "store/launch_counts.h"
#include "view/launcher_state.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

class BottomBar;
class CategoryBar;
class ContextMenus;
class GridMouse;
class LauncherAccess;
class LauncherKeys;
class DataPaths;
class RecordFileService;
class SectionTabs;
class ShortcutGrid;
struct StoredSettings;
class SpriteCanvas;
namespace platform {
class IconProvider;
} // namespace platform

// The main window's canvases that show data.
struct LauncherCanvases
{
    SpriteCanvas *categoryBar = nullptr;
    SpriteCanvas *tabStrip = nullptr;
    SpriteCanvas *grid = nullptr;
    SpriteCanvas *bottomLeft = nullptr;
    SpriteCanvas *bottomEdge = nullptr;
};

// Loads categories, sections and shortcuts from the record files into the main window's
// canvases, and shows another category or section when the user asks. Owns the launcher state
// that every command works on.
class Launcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Launcher)

public:
    Launcher(RecordFileService &files, const DataPaths &paths, platform::IconProvider &icons,
             const LauncherCanvases &canvases, QWidget &window);
    ~Launcher() override;

    LauncherState &state() { return m_state; }
    ShortcutGrid &grid() { return *m_grid; }
    CategoryBar &categoryBar() { return *m_categoryBar; }
    SectionTabs &tabs() { return *m_tabs; }
    BottomBar &bottomBar() { return *m_bottomBar; }
    GridMouse &mouse() { return *m_mouse; }
    ContextMenus &menus() { return *m_menus; }
    LauncherKeys &keys() { return *m_keys; }
    // How often each shortcut was started lately.
    LaunchCounts &launchCounts() { return m_launchCounts; }

    // How the main window lays itself out; partial skips the shape, the handles and saving
    // the size. Set by the window before loading.
    void setWindowLayout(std::function<void(bool partial)> layout) { m_layoutWindow = std::move(layout); }
    // The tab strip's rectangle in the window.
    QRect tabStripRect() const;

    void loadAll(const StoredSettings &settings);
    // Shows the look now chosen (view/look.h): the skin's pictures, and everything loaded
    // again, the shown category and section kept.
    void showLook();
    void loadSections();
    // Creates section m of category n on disk; reports a file that cannot be made.
    bool createSection(int n, int m, const QString &title);
    void loadShortcuts();
    // Appends the sprites of record k of the open shortcut file, its title prepared as loading
    // prepares it for the view mode. The caller lays the grid out.
    void addShortcutSprites(int k);
    // Shortcuts made at once when the grid is made from the current section's shortcut file
    // with its first row at firstRowTop: a small section's all, a big one's through the rows
    // on screen.
    int shortcutsMadeAtOnce(int firstRowTop) const;
    // Shortcuts first to first + count - 1 of the open shortcut file are new, the ones after
    // them moved down by count: the new ones get sprites and the others take theirs along, up
    // to shortcutsMadeAtOnce at once (the grid's first row at firstRowTop), the rest after the
    // grid is painted as a load makes them. The caller lays the grid out.
    void insertShortcutSprites(int first, int count, int firstRowTop);
    // Lays the main window out; partial skips the shape, the handles and saving the size.
    void layoutWindow(bool partial);
    void showCategory(int n);
    void showSection(int m);

    int sectionCount() const { return int(m_state.sectionTabSprites.size()); }
    // The current section's shortcut file, and a field of one of its records.
    QString shortcutFile() const;
    QString shortcutField(int shortcut, int field);
    // A shortcut's title as the user is shown it (shown_place.h).
    QString shownShortcutTitle(int shortcut);

private:
    void onBottomBar(int button);
    // The same for record k of file, an open shortcut file.
    void addShortcutSprites(const QString &file, int k);

    RecordFileService &m_files;
    const DataPaths &m_paths;
    QWidget &m_window;
    LauncherState m_state;
    std::unique_ptr<ShortcutGrid> m_grid;
    std::unique_ptr<CategoryBar> m_categoryBar;
    std::unique_ptr<SectionTabs> m_tabs;
    std::unique_ptr<BottomBar> m_bottomBar;
    std::unique_ptr<GridMouse> m_mouse;
    std::unique_ptr<ContextMenus> m_menus;
    std::unique_ptr<LauncherKeys> m_keys;
    std::unique_ptr<LauncherAccess> m_access;
    LaunchCounts m_launchCounts;
    std::function<void(bool)> m_layoutWindow;
};
