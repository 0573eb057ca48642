#include "view/launcher.h"

#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/bottom_bar.h"
#include "view/category_bar.h"
#include "view/context_menus.h"
#include "view/grid_layout.h"
#include "view/grid_mouse.h"
#include "view/launcher_access.h"
#include "view/launcher_keys.h"
#include "view/notice.h"
#include "view/section_tabs.h"
#include "view/shortcut_grid.h"
#include "view/shown_place.h"
#include "view/sprite_canvas.h"

#include <QCursor>
#include <QFileInfo>

namespace {
// A first-start section is shown in large icons; a section whose own mode is switched off
// ("<n") shows in the mode of the section shown before it, or in this one when none was.
constexpr int kFirstViewMode = 3;
// Sections up to this size are made whole before they are shown; a bigger one makes the rows
// on screen first and the rest once they are painted.
constexpr int kMadeAtOnce = 256;
} // namespace

Launcher::Launcher(RecordFileService &files, const DataPaths &paths, platform::IconProvider &icons,
                   const LauncherCanvases &canvases, QWidget &window)
    : m_files(files), m_paths(paths), m_window(window),
      m_grid(std::make_unique<ShortcutGrid>(m_state, files, paths, *canvases.grid, icons, window)),
      m_categoryBar(std::make_unique<CategoryBar>(m_state, files, paths, *canvases.categoryBar)),
      m_tabs(std::make_unique<SectionTabs>(m_state, files, paths, *canvases.tabStrip)),
      m_bottomBar(
          std::make_unique<BottomBar>(m_state, paths, *canvases.bottomLeft, *canvases.bottomEdge)),
      m_mouse(std::make_unique<GridMouse>(m_state, *m_grid, *m_tabs, *m_bottomBar)),
      m_menus(std::make_unique<ContextMenus>(m_state)),
      m_keys(std::make_unique<LauncherKeys>(*this, *canvases.categoryBar, *canvases.tabStrip,
                                            *canvases.bottomLeft, *canvases.bottomEdge)),
      m_access(std::make_unique<LauncherAccess>(*this, files, paths, canvases)),
      m_launchCounts(files, paths, [](const QString &message) {
          showNotice(message, {NoticeButtons::Ok, NoticeIcon::Warning});
      })
{
    m_keys->focusGrid();
    connect(m_mouse.get(), &GridMouse::generalMenuRequested, this,
            [this] { m_menus->popupGeneral(QCursor::pos(), m_menus->canPaste()); });
    connect(m_mouse.get(), &GridMouse::shortcutMenuRequested, this, [this](int k) {
        m_menus->popupShortcut(QCursor::pos(), shortcutField(k, ShortcutAddress));
    });
    connect(m_categoryBar.get(), &CategoryBar::categoryChosen, this, &Launcher::showCategory);
    connect(m_tabs.get(), &SectionTabs::sectionChosen, this, &Launcher::showSection);
    connect(m_bottomBar.get(), &BottomBar::activated, this, &Launcher::onBottomBar);
}

Launcher::~Launcher() = default;

QString Launcher::shortcutFile() const
{
    return m_paths.shortcutFile(m_state.selection.currentCategory, m_state.selection.currentSection);
}

QString Launcher::shortcutField(int shortcut, int field)
{
    if (!m_files.makeCurrent(shortcutFile()) || !m_files.goTo(shortcut))
        return {};
    return m_files.readField(field);
}

QString Launcher::shownShortcutTitle(int shortcut)
{
    return shownTitle(m_files, shortcutFile(), shortcut);
}

QRect Launcher::tabStripRect() const
{
    return {39, 90, m_window.width() - 48, m_window.height() - 133};
}

void Launcher::layoutWindow(bool partial)
{
    if (m_layoutWindow)
        m_layoutWindow(partial);
}

void Launcher::loadAll(const StoredSettings &settings)
{
    m_state.view.defaultTitleColour = settings.defaultTitleColour;
    m_state.view.hoverTitleColour = settings.hoverTitleColour;

    const QString categories = m_paths.categoryFile();
    int count = 0;
    if (QFileInfo::exists(categories) && m_files.open(categories).ok() && m_files.makeCurrent(categories))
        count = m_files.recordCount();
    m_state.selection.currentCategory = count > 0 ? validCategory(settings.shownCategory, count) : 0;
    m_categoryBar->build();
    layoutWindow(true);
    loadSections();
    loadShortcuts();
}

void Launcher::showLook()
{
    m_categoryBar->takeSkinPictures();
    m_tabs->takeSkinPictures();
    m_grid->takeSkinPictures();
    // Before the first load there is nothing to show again.
    if (m_state.categorySprites.isEmpty())
        return;
    StoredSettings settings = readSettings(m_files, m_paths);
    settings.shownCategory = m_state.selection.currentCategory;
    loadAll(settings);
}

void Launcher::loadSections()
{
    const int n = m_state.selection.currentCategory;
    const QString file = m_paths.sectionFile(n);
    if (n == 0 || !QFileInfo::exists(file) || !m_files.open(file).ok()) {
        // No tabs of another category stay behind, and nothing acts on a section not shown.
        m_tabs->clear();
        m_state.selection.currentSection = 0;
        m_grid->canvas().setGeometry(m_tabs->stackTabs(tabStripRect(), m_window.size()));
        return;
    }
    m_files.makeCurrent(file);
    if (m_files.recordCount() == 0) {
        m_state.selection.currentSection = 1;
        if (!createSection(n, 1, QStringLiteral("新的栏目")))
            return;
        m_files.makeCurrent(file);
    }
    // A section number that no longer exists (a damaged or edited file) shows the first.
    int &m = m_state.selection.currentSection;
    if (m < 1 || m > m_files.recordCount())
        m = 1;
    m_tabs->drawTabPictures(tabStripRect().width() - 2);
    m_tabs->build();
    m_state.view.selectedShortcut = 0;
    const QRect grid = m_tabs->stackTabs(tabStripRect(), m_window.size());
    m_grid->canvas().setGeometry(grid);
}

bool Launcher::createSection(int n, int m, const QString &title)
{
    const QString shortcuts = m_paths.shortcutFile(n, m);
    const QString sections = m_paths.sectionFile(n);
    const auto failed = [&](const QString &path) {
        showNotice(QStringLiteral("错误:%1,创建数据库失败!,请检查是否程序文件夹错误").arg(QFileInfo(path).completeBaseName()),
                   {NoticeButtons::Ok, NoticeIcon::Error});
        return false;
    };
    // A shortcut file already at this number (a section record lost to a damaged or emptied
    // section file, or an add cut off) keeps its shortcuts: the new section takes it over.
    if (!m_files.isReadable(shortcuts) && !m_files.create(shortcuts, schema::shortcutFields()))
        return failed(shortcuts);
    // A category whose section file went missing gets a new one.
    if (!QFileInfo::exists(sections) && !m_files.create(sections, schema::sectionFields()))
        return failed(sections);
    if (!m_files.open(sections).ok() || !m_files.makeCurrent(sections))
        return failed(sections);
    m_files.append({title, QStringLiteral(">1"), schema::kTrue, QString(), QString()});
    (void)m_files.flush();
    (void)m_files.open(shortcuts);
    m_files.makeCurrent(m_paths.categoryFile());
    if (m_files.goTo(n)) {
        m_files.writeField(CategoryLastSection, QString::number(m));
        (void)m_files.flush();
    }
    return true;
}

void Launcher::loadShortcuts()
{
    m_grid->clear();
    m_state.fullTitles.clear();
    const int n = m_state.selection.currentCategory, m = m_state.selection.currentSection;
    if (n == 0 || m == 0) {
        m_grid->showBackdrop(QString());
        return;
    }

    m_files.makeCurrent(m_paths.sectionFile(n));
    m_grid->showBackdrop(m_files.goTo(m) ? m_files.readField(SectionBackground) : QString());
    if (m_files.goTo(m)) {
        const QString view = m_files.readField(SectionView);
        if (view.startsWith(u'>'))
            m_state.view.viewMode = checkedViewMode(view.right(1).toInt());
        m_state.view.sideBySide = m_files.readField(SectionSideBySide) == schema::kTrue ? 1 : 2;
    }
    if (m_state.view.viewMode == 0)
        m_state.view.viewMode = kFirstViewMode;
    if (m_state.view.sideBySide == 0)
        m_state.view.sideBySide = 1;

    const QString file = m_paths.shortcutFile(n, m);
    if (!QFileInfo::exists(file) || !m_files.open(file).ok())
        return;
    m_files.makeCurrent(file);
    const int count = m_files.recordCount();
    // An icon and a title each, and the two scroll indicators: made after the shortcuts, they
    // would otherwise grow the sprite table, moving all of it (7 ms and 2 MiB for 5000).
    m_grid->canvas().reserveSprites(2 * count + 2);
    // A big section's first frame waits only for the rows on screen.
    insertShortcutSprites(1, count, kGridTop);
    if (count > 0) {
        m_grid->layoutGrid();
        layoutWindow(true);
    } else {
        m_grid->layoutGrid(); // shows the empty section's hint
    }
}

int Launcher::shortcutsMadeAtOnce(int firstRowTop) const
{
    const int count = m_files.recordCount();
    return count > kMadeAtOnce ? std::min(count, m_grid->shortcutsOnScreen(firstRowTop)) : count;
}

void Launcher::insertShortcutSprites(int first, int count, int firstRowTop)
{
    m_grid->setAsideFrom(first);
    // Shortcut k: a new one made from its record, or one moved down taking its sprites back.
    const QString file = shortcutFile();
    const auto make = [this, file, moved = first + count](int k) {
        if (k >= moved && m_grid->takeSetAside())
            return;
        addShortcutSprites(file, k);
    };
    const int now = shortcutsMadeAtOnce(firstRowTop);
    for (int k = first; k <= now; ++k)
        make(k);
    m_grid->makeLater(std::max(now + 1, first), m_files.recordCount(),
                      [this, file, make](int from, int to) {
                          for (int k = from; k <= to && k <= m_files.recordCountOf(file); ++k)
                              make(k);
                      });
}

void Launcher::addShortcutSprites(int k)
{
    addShortcutSprites(shortcutFile(), k);
}

void Launcher::addShortcutSprites(const QString &file, int k)
{
    const int mode = m_state.view.viewMode;
    if (!viewModeInfo(mode).hasTitle) {
        m_grid->addShortcutSprites(QString(), false);
        return;
    }
    QString title = shownTitle(m_files, file, k);
    if (titlesFitToRow(mode, m_state.view.sideBySide))
        m_state.fullTitles.append(title);
    else
        title = m_grid->fittedTitle(title);
    m_grid->addShortcutSprites(title, true, m_files.readFieldOf(file, k, ShortcutColour));
}

void Launcher::showCategory(int n)
{
    if (n < 1 || n > m_state.categorySprites.size())
        return;
    m_categoryBar->select(n);
    m_state.selection.currentCategory = n;
    m_grid->clear();
    m_files.makeCurrent(m_paths.categoryFile());
    m_state.selection.currentSection = m_files.goTo(n) ? m_files.readField(CategoryLastSection).toInt() : 1;
    loadSections();
    loadShortcuts();
    m_grid->updateScrollIndicators();
    m_categoryBar->clearHover();
    if (writeSetting(m_files, m_paths, int(Setting::ShownCategory), QString::number(n)))
        (void)m_files.flush();
}

void Launcher::showSection(int m)
{
    if (m_state.view.menuOpen == 1 || m < 1 || m > sectionCount())
        return;
    m_state.selection.currentSection = m;
    m_grid->clear();
    m_grid->canvas().setGeometry(m_tabs->stackTabs(tabStripRect(), m_window.size()));
    loadShortcuts();
    m_categoryBar->clearHover();
    m_grid->updateScrollIndicators();
    m_files.makeCurrent(m_paths.categoryFile());
    if (m_files.goTo(m_state.selection.currentCategory)) {
        m_files.writeField(CategoryLastSection, QString::number(m));
        (void)m_files.flush();
    }
}

void Launcher::onBottomBar(int)
{
    m_grid->clearHoverMark(); // the buttons' commands are wired in app/
}
