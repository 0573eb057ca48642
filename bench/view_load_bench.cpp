// Costs of filling the main window's grid: loading and laying out a section of 1000 shortcuts
// whose icons come from 50 files, in each view mode, the first time (a new icon provider, the
// shortcut file not yet open) and again (every icon cached); and switching between two
// sections of 500 shortcuts.
#include "app/main_window.h"
#include "platform/icon_provider.h"
#include "platform/sprite_canvas.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kDistinctIcons = 50;

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// 50 files a shortcut's icon can come from: pictures in .png and .ico, text files and folders.
QStringList makeIconFiles(const QString &root)
{
    QDir().mkpath(root);
    QStringList files;
    for (int i = 0; i < 15; ++i) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 24, 255, 255));
        files << root + QStringLiteral("/picture%1.png").arg(i);
        image.save(files.last());
    }
    for (int i = 0; i < 10; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 36, 200, 200));
        files << root + QStringLiteral("/icon%1.ico").arg(i);
        image.save(files.last(), "ico");
    }
    for (int i = 0; i < 15; ++i) {
        files << root + QStringLiteral("/notes%1.txt").arg(i);
        writeText(files.last(), "notes\n");
    }
    for (int i = 0; i < 10; ++i) {
        files << root + QStringLiteral("/folder%1").arg(i);
        QDir().mkpath(files.last());
    }
    Q_ASSERT(files.size() == kDistinctIcons);
    return files;
}

// A program folder after a first start whose category 1 holds one section per entry of
// sizes, each of that many shortcuts shown in view mode viewMode.
class ProgramFolder final
{
public:
    ProgramFolder(QList<int> sizes, int viewMode) : m_paths(m_dir.path())
    {
        const QStringList icons = makeIconFiles(m_dir.filePath(QStringLiteral("files")));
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
            for (int i = 0; i < sizes[m - 1]; ++i) {
                const QString &icon = icons[i % kDistinctIcons];
                files.append({QStringLiteral("快捷方式 %1").arg(i + 1), icon, icon,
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
// starts empty. Category 1's first section is current and its tabs are built; no shortcut is
// loaded yet.
struct Window
{
    Window(RecordFileService &files, const DataPaths &paths)
        : icons(platform::createIconProvider(paths.iconDir())),
          window(std::make_unique<MainWindow>()),
          launcher(std::make_unique<Launcher>(files, paths, *icons, window->canvases(), *window))
    {
        window->setLauncher(launcher.get());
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

// Pictures the grid's icon sprites show that are not the same pixmap: one per icon looked up.
int distinctPictures(Launcher &launcher)
{
    QSet<qint64> keys;
    for (int id : std::as_const(launcher.state().shortcutIconSprites))
        keys.insert(launcher.grid().canvas().sprite(id)->picture().cacheKey());
    return int(keys.size());
}

void loadSection(Launcher &launcher)
{
    launcher.loadShortcuts();
    launcher.grid().updateScrollIndicators();
}

void report(benchmark::State &state, Launcher &launcher)
{
    state.counters["shortcuts"] = double(launcher.state().shortcutIconSprites.size());
    state.counters["titles"] = double(launcher.state().shortcutTitleSprites.size());
    state.counters["pictures"] = distinctPictures(launcher);
}

// The first load of a section: a new icon provider, and the shortcut file opened and read
// (the record password is already derived, as it is once per session).
void BM_LoadSectionColdIcons(benchmark::State &state)
{
    const ProgramFolder folder({1000}, int(state.range(0)));
    RecordFileService files;
    std::unique_ptr<Window> w;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        (void)files.close(folder.paths().shortcutFile(1, 1));
        w = std::make_unique<Window>(files, folder.paths());
        state.ResumeTiming();
        loadSection(*w->launcher);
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
    for (auto _ : state)
        loadSection(*w.launcher);
    report(state, *w.launcher);
}
BENCHMARK(BM_ReloadSectionWarmIcons)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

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

// Clicking the other tab, back and forth between two sections of 500 shortcuts; the time is
// per switch and includes saving the shown section in the category file.
void BM_SwitchSection(benchmark::State &state)
{
    const ProgramFolder folder({500, 500}, 3);
    RecordFileService files;
    Window w(files, folder.paths());
    loadSection(*w.launcher);
    w.launcher->showSection(2);
    w.launcher->showSection(1);
    for (auto _ : state)
        w.launcher->showSection(3 - w.launcher->state().selection.currentSection);
    report(state, *w.launcher);
}
BENCHMARK(BM_SwitchSection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
