// Costs of filling the main window's grid, every shortcut pointing at a file of its own:
// loading, laying out and painting a section of 1000 shortcuts in each view mode, the first
// time (a new icon provider, the shortcut file not yet open) and again (every icon cached);
// big sections of 1000 and 5000 shortcuts shown, the first switch to one and later switches.
#include "app/main_window.h"
#include "platform/icon_provider.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <malloc.h>

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// count distinct files a shortcut can point at, of the kinds people keep: documents of many
// types, one folder in 25 and one picture in 25 (each its own colour, so its own icon).
QStringList makeDistinctFiles(const QString &root, int count)
{
    QDir().mkpath(root);
    const char *suffixes[] = {"txt", "pdf", "odt", "mp3", "html", "tar.gz", "ods", "jpg.part"};
    QStringList files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString base = root + QStringLiteral("/文件%1").arg(i);
        if (i % 25 == 7) {
            files << base;
            QDir().mkpath(base);
        } else if (i % 25 == 13) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv((i * 7) % 360, 255, 255));
            files << base + QStringLiteral(".png");
            image.save(files.last());
        } else {
            files << base + u'.' + QString::fromLatin1(suffixes[i % 8]);
            writeText(files.last(), "x\n");
        }
    }
    return files;
}

// A program folder after a first start whose category 1 holds one section per entry of
// sizes, each of that many shortcuts shown in view mode viewMode, every shortcut pointing at
// a file of its own.
class ProgramFolder final
{
public:
    ProgramFolder(QList<int> sizes, int viewMode) : m_paths(m_dir.path())
    {
        RecordFileService files;
        (void)prepareRecordFiles(files, m_paths, {{QStringLiteral("/")}});

        const QString sections = m_paths.sectionFile(1);
        (void)files.open(sections);
        files.makeCurrent(sections);
        files.clear();
        for (int m = 1; m <= sizes.size(); ++m) {
            files.append({QStringLiteral("栏目 %1").arg(m), QStringLiteral(">%1").arg(viewMode),
                          schema::kTrue, QString(), QString()});
            const QString shortcuts = m_paths.shortcutFile(1, m);
            files.create(shortcuts, schema::shortcutFields());
            (void)files.open(shortcuts);
            files.makeCurrent(shortcuts);
            const QStringList targets =
                makeDistinctFiles(m_dir.filePath(QStringLiteral("files%1").arg(m)), sizes[m - 1]);
            for (int i = 0; i < sizes[m - 1]; ++i) {
                files.append({QStringLiteral("快捷方式 %1").arg(i + 1), targets[i], targets[i],
                              QStringLiteral("0"), QStringLiteral("备注 %1").arg(i + 1), QString(),
                              QString(), QString(), schema::kFalse});
            }
            (void)files.close(shortcuts);
            files.makeCurrent(sections);
        }
        (void)files.flushAll();
    }

    const DataPaths &paths() const { return m_paths; }

private:
    QTemporaryDir m_dir;
    DataPaths m_paths;
};

// The parts the application wires together, with a provider of its own so the icon cache
// starts empty; the window is shown, so the grid paints. Category 1's first section is current
// and its tabs are built; no shortcut is loaded yet.
struct Window
{
    Window(RecordFileService &files, const DataPaths &paths)
        : icons(platform::createIconProvider(paths.iconDir())),
          window(std::make_unique<MainWindow>()),
          launcher(std::make_unique<Launcher>(files, paths, *icons, window->canvases(), *window))
    {
        window->setLauncher(launcher.get());
        window->show();
        launcher->state().selection.currentCategory = 1;
        launcher->state().selection.currentSection = 1;
        launcher->loadSections();
    }
    ~Window()
    {
        launcher.reset();
        window.reset();
    }

    std::unique_ptr<platform::IconProvider> icons;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<Launcher> launcher;
};

// A new window whose icon cache is empty, the section's shortcut file closed so that it is
// opened and read again.
void renewWindow(std::unique_ptr<Window> &w, RecordFileService &files, const DataPaths &paths, int section)
{
    w.reset();
    (void)files.close(paths.shortcutFile(1, section));
    w = std::make_unique<Window>(files, paths);
}

// Pictures the grid's icon sprites show that are not the same pixmap.
int distinctPictures(Launcher &launcher)
{
    QSet<qint64> keys;
    for (int id : std::as_const(launcher.state().shortcutIconSprites))
        keys.insert(launcher.grid().canvas().sprite(id)->picture().cacheKey());
    return int(keys.size());
}

// The grid paints what is on screen now, as the frame after a load does.
void paintGrid(Launcher &launcher)
{
    launcher.grid().canvas().repaint();
}

void loadSection(Launcher &launcher)
{
    launcher.loadShortcuts();
    launcher.grid().updateScrollIndicators();
}

// Runs the event loop until every shortcut is made and every icon off screen has arrived.
void fetchTheRest(Launcher &launcher)
{
    while (launcher.grid().pendingShortcuts() > 0 || launcher.grid().pendingIcons() > 0)
        QCoreApplication::processEvents();
}

// Bytes in use on the heap, large blocks (mapped of their own) included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void report(benchmark::State &state, Launcher &launcher)
{
    state.counters["shortcuts"] = double(launcher.state().shortcutIconSprites.size());
    state.counters["titles"] = double(launcher.state().shortcutTitleSprites.size());
    state.counters["pictures"] = distinctPictures(launcher);
}

// The first load of a section of 1000 shortcuts: a new icon provider, and the shortcut file
// opened and read (the record password is already derived, as it is once per session), up to
// the grid's first paint.
void BM_LoadSectionColdIcons(benchmark::State &state)
{
    const ProgramFolder folder({1000}, int(state.range(0)));
    RecordFileService files;
    std::unique_ptr<Window> w;
    for (auto _ : state) {
        state.PauseTiming();
        renewWindow(w, files, folder.paths(), 1);
        state.ResumeTiming();
        loadSection(*w->launcher);
        paintGrid(*w->launcher);
    }
    report(state, *w->launcher);
}
BENCHMARK(BM_LoadSectionColdIcons)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// The same section loaded again: every icon is cached.
void BM_ReloadSectionWarmIcons(benchmark::State &state)
{
    const ProgramFolder folder({1000}, int(state.range(0)));
    RecordFileService files;
    Window w(files, folder.paths());
    loadSection(*w.launcher);
    fetchTheRest(*w.launcher);
    for (auto _ : state) {
        loadSection(*w.launcher);
        paintGrid(*w.launcher);
        state.PauseTiming();
        fetchTheRest(*w.launcher);
        state.ResumeTiming();
    }
    report(state, *w.launcher);
}
BENCHMARK(BM_ReloadSectionWarmIcons)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// A big section shown the first time, in large icons with titles: the rows on screen loaded
// and painted, icons cold (the shown time). "shownKiB" is the heap the section holds when
// shown, "allKiB" once the rest has arrived, both against the empty grid (the shortcut file
// included).
void BM_ShowBigSection(benchmark::State &state)
{
    const ProgramFolder folder({int(state.range(0))}, 3);
    RecordFileService files;
    std::unique_ptr<Window> w;
    double shown = 0, all = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renewWindow(w, files, folder.paths(), 1);
        const double before = heapInUse();
        state.ResumeTiming();
        loadSection(*w->launcher);
        paintGrid(*w->launcher);
        state.PauseTiming();
        shown = heapInUse() - before;
        fetchTheRest(*w->launcher);
        all = heapInUse() - before;
        state.ResumeTiming();
    }
    report(state, *w->launcher);
    state.counters["shownKiB"] = shown / 1024;
    state.counters["allKiB"] = all / 1024;
}
BENCHMARK(BM_ShowBigSection)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The rest of a big section arriving from the event loop after it was shown: the shortcuts
// below the rows shown made, then the icons off screen fetched.
void BM_BigSectionRestOfIcons(benchmark::State &state)
{
    const ProgramFolder folder({int(state.range(0))}, 3);
    RecordFileService files;
    std::unique_ptr<Window> w;
    for (auto _ : state) {
        state.PauseTiming();
        renewWindow(w, files, folder.paths(), 1);
        loadSection(*w->launcher);
        paintGrid(*w->launcher);
        state.ResumeTiming();
        fetchTheRest(*w->launcher);
    }
    report(state, *w->launcher);
}
BENCHMARK(BM_BigSectionRestOfIcons)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The first click on the tab of a big section, from a small one: the tab strip, the section's
// file opened and read, the shortcuts on screen loaded with cold icons and painted, the shown
// section saved in the category file; untilWhole goes on until every shortcut of the section
// has its sprites (those below the rows shown are made from the event loop after the paint;
// the icons off screen still follow).
void firstSwitch(benchmark::State &state, bool untilWhole)
{
    const ProgramFolder folder({10, int(state.range(0))}, 3);
    RecordFileService files;
    std::unique_ptr<Window> w;
    for (auto _ : state) {
        state.PauseTiming();
        renewWindow(w, files, folder.paths(), 2);
        loadSection(*w->launcher);
        fetchTheRest(*w->launcher);
        state.ResumeTiming();
        w->launcher->showSection(2);
        paintGrid(*w->launcher);
        while (untilWhole && w->launcher->grid().pendingShortcuts() > 0)
            QCoreApplication::processEvents();
    }
    report(state, *w->launcher);
}
void BM_FirstSwitchToBigSection(benchmark::State &state)
{
    firstSwitch(state, false);
}
BENCHMARK(BM_FirstSwitchToBigSection)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
void BM_FirstSwitchUntilWhole(benchmark::State &state)
{
    firstSwitch(state, true);
}
BENCHMARK(BM_FirstSwitchUntilWhole)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Clicking the other tab, back and forth between two big sections whose icons have all been
// seen; the time is per switch, painted, and includes saving the shown section.
void BM_SwitchSection(benchmark::State &state)
{
    const int size = int(state.range(0));
    const ProgramFolder folder({size, size}, 3);
    RecordFileService files;
    Window w(files, folder.paths());
    loadSection(*w.launcher);
    fetchTheRest(*w.launcher);
    w.launcher->showSection(2);
    fetchTheRest(*w.launcher);
    for (auto _ : state) {
        w.launcher->showSection(3 - w.launcher->state().selection.currentSection);
        paintGrid(*w.launcher);
    }
    report(state, *w.launcher);
}
BENCHMARK(BM_SwitchSection)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The window's full layout after loading, as at start and after a resize: the shape from the
// window's own picture, the handles, the stored size and the grid from the top.
void BM_FullWindowLayout(benchmark::State &state)
{
    const ProgramFolder folder({1000}, int(state.range(0)));
    RecordFileService files;
    Window w(files, folder.paths());
    loadSection(*w.launcher);
    for (auto _ : state)
        w.window->layoutMainWindow(false);
}
BENCHMARK(BM_FullWindowLayout)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
