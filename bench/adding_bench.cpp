// Costs of filling a section and of editing a shortcut, on the running program (window, grid,
// record files) in a temporary program folder:
// - adding 1000 files in one command, the file dialog left out: records, sprites with the
//   icons of the files on screen, which the program has not seen before, the window's layout
//   and the flush ("restCpuMs": the other icons, fetched from the event loop afterwards); the
//   counter "saves" is how often the section's file was written (renamed into place) by the
//   command. The icon theme's pictures of the file types stay cached between iterations, as
//   they do in a running program; BM_AddThousandFilesColdIcons forgets them too;
// - opening the edit dialog on a shortcut whose icon is not cached, up to its first paint;
// - dropping 10 000 files onto the first cell of a section of 10 000 shortcuts: what the drop
//   costs the window's thread (the dropped data read, the records inserted, the sprites of the
//   rows on screen, the layout and the flush); what the event loop does for it afterwards is
//   counted apart ("laterCpuMs", see there).
#include "app/application.h"
#include "app/command_wiring.h"
#include "app/main_window.h"
#include "platform/icon_provider.h"
#include "platform/file_pickers.h"
#include "shortcuts/add_shortcuts.h"
#include "shortcuts/shortcut_drops.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "store/first_start.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"

#include "first_paint_quit.h"
#include "gui_benchmark_main.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kFiles = 1000;

// 1000 files of the kinds people keep: documents, pictures, scripts, archives.
QStringList makeFiles(const QString &root)
{
    QDir().mkpath(root);
    const char *suffixes[] = {"txt", "pdf", "png", "sh", "tar.gz", "odt", "mp3", "html"};
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        const QString suffix = QString::fromLatin1(suffixes[i % 8]);
        files << root + QStringLiteral("/文件%1.").arg(i) + suffix;
        if (suffix == u"png") {
            picture.save(files.last());
        } else {
            QFile f(files.last());
            f.open(QIODevice::WriteOnly);
            f.write(suffix == u"sh" ? "#!/bin/sh\n" : "x\n");
        }
    }
    return files;
}

// The program on a fresh program folder after a first start, its first section emptied.
class Program final
{
public:
    Program()
    {
        RecordFileService files;
        const DataPaths paths(m_dir.path());
        (void)prepareRecordFiles(files, paths, {{QStringLiteral("/")}});
        const QString section = paths.shortcutFile(1, 1);
        files.makeCurrent(section);
        files.clear();
        (void)files.flushAll();
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->window().show();
        (void)m_app->createWindow();
    }
    Application &app() { return *m_app; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;
};

// Counts the saves of one file: each one renames a new file into place.
class SaveCounter final
{
public:
    SaveCounter(const QString &dir, const QString &name) : m_fd(inotify_init1(IN_NONBLOCK)), m_name(name.toUtf8())
    {
        inotify_add_watch(m_fd, QFile::encodeName(dir).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SaveCounter() { close(m_fd); }
    int take()
    {
        int saves = 0;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len && m_name == event->name && (event->mask & IN_MOVED_TO))
                    ++saves;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return saves;
    }

private:
    int m_fd;
    QByteArray m_name;
};

// Changes the files the dialog answers with.
class ChangingPickers final : public platform::FilePickers
{
public:
    QStringList openFiles(QWidget *, const QString &, const QString &, platform::PickerKind) override
    {
        return files;
    }
    QString openFile(QWidget *, const QString &, const QString &, platform::PickerKind) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(QWidget *, const QString &) override { return {}; }
    std::optional<QColor> chooseColour(QWidget *, const QColor &) override { return std::nullopt; }
    QStringList files;
};

// CPU time of the whole process, the icon provider's worker thread included.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void addThousandFiles(benchmark::State &state, bool coldIcons)
{
    Program program;
    QTemporaryDir data;
    ChangingPickers pickers;
    const CommandContext &c = program.app().commands().context();
    const CommandContext context{c.files, c.paths, c.launcher, c.icons, c.shell, c.desktop, pickers, c.window, c.alwaysOnTop, c.pinyinMatching};
    Launcher &launcher = program.app().launcher();
    const QString section = launcher.shortcutFile();
    SaveCounter saves(c.paths.dataDir(), QFileInfo(section).fileName());
    int savesPerCommand = 0, round = 0;
    double restMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.files.makeCurrent(section);
        c.files.clear();
        (void)c.files.flush();
        launcher.loadShortcuts();
        pickers.files = makeFiles(data.filePath(QStringLiteral("files%1").arg(++round)));
        if (coldIcons)
            c.icons.clearCache();
        saves.take();
        state.ResumeTiming();

        addFiles(context);

        state.PauseTiming();
        savesPerCommand = saves.take();
        const double restStart = processCpuMs();
        while (launcher.grid().pendingShortcuts() > 0 || launcher.grid().pendingIcons() > 0)
            QCoreApplication::processEvents();
        restMs += processCpuMs() - restStart;
        state.ResumeTiming();
    }
    state.counters["shortcuts"] = double(launcher.state().shortcutIconSprites.size());
    state.counters["saves"] = savesPerCommand;
    // CPU of the icons off screen, fetched from the event loop after the command: not in the
    // time.
    state.counters["restCpuMs"] = restMs / double(state.iterations());
}
void BM_AddThousandFiles(benchmark::State &state)
{
    addThousandFiles(state, false);
}
BENCHMARK(BM_AddThousandFiles)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
void BM_AddThousandFilesColdIcons(benchmark::State &state)
{
    addThousandFiles(state, true);
}
BENCHMARK(BM_AddThousandFilesColdIcons)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_DropTenThousandOntoFirstCell(benchmark::State &state)
{
    constexpr int kCount = 10000;
    Program program;
    QTemporaryDir data;
    const CommandContext &c = program.app().commands().context();
    Launcher &launcher = program.app().launcher();
    const QString section = launcher.shortcutFile();
    QList<QUrl> urls;
    QList<QStringList> existing;
    for (int i = 0; i < kCount; ++i) {
        const QString path = data.filePath(QStringLiteral("放下%1.txt").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        urls.append(QUrl::fromLocalFile(path));
        existing.append({QStringLiteral("已有%1").arg(i), path, path, QStringLiteral("0"), QString(), QString(), QString(),
                         QString(), schema::kFalse});
    }
    QMimeData dropped;
    dropped.setUrls(urls);
    double readMs = 0, laterMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.files.makeCurrent(section);
        c.files.clear();
        for (const QStringList &record : existing)
            c.files.append(record);
        (void)c.files.flush();
        launcher.loadShortcuts();
        while (launcher.grid().pendingShortcuts() > 0 || launcher.grid().pendingIcons() > 0)
            QCoreApplication::processEvents();
        state.ResumeTiming();

        const double readStart = threadCpuMs();
        const QList<NewShortcut> shortcuts = droppedShortcuts(dropped);
        readMs += threadCpuMs() - readStart;
        insertShortcuts(c, shortcuts, 1);

        state.PauseTiming();
        const double laterStart = threadCpuMs();
        while (launcher.grid().pendingShortcuts() > 0 || launcher.grid().pendingIcons() > 0)
            QCoreApplication::processEvents();
        laterMs += threadCpuMs() - laterStart;
        state.ResumeTiming();
    }
    state.counters["shortcuts"] = double(launcher.state().shortcutIconSprites.size());
    // Of the time, what reading the dropped data took (the file system asked about each item).
    state.counters["readCpuMs"] = readMs / double(state.iterations());
    // Not in the time: the window thread's CPU for what the event loop does after the drop:
    // the sprites of the dropped shortcuts past the rows on screen made, the 10 000 pushed down
    // given their sprites back, all of them placed, and the icons of the dropped ones fetched.
    state.counters["laterCpuMs"] = laterMs / double(state.iterations());
}
BENCHMARK(BM_DropTenThousandOntoFirstCell)->Unit(benchmark::kMillisecond);

// The time from creating the dialog to its first paint, the shortcut's icon not cached. The
// first run in the process also pays for the dialog's style and face.
void openEditDialog(benchmark::State &state)
{
    static Program program;
    static QTemporaryDir data;
    const CommandContext &c = program.app().commands().context();
    Launcher &launcher = program.app().launcher();
    static const QString picture = [] {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::darkMagenta);
        const QString path = data.filePath(QStringLiteral("图标.png"));
        image.save(path);
        return path;
    }();
    c.files.makeCurrent(launcher.shortcutFile());
    if (c.files.recordCount() == 0) {
        c.files.append({QStringLiteral("示例"), picture, picture, QStringLiteral("0"), QString(), QString(), QString(),
                        QString(), schema::kFalse});
        (void)c.files.flush();
        launcher.loadShortcuts();
    }
    for (auto _ : state) {
        state.PauseTiming();
        c.icons.clearCache();
        state.ResumeTiming();
        EditShortcutDialog dialog(c, 1);
        FirstPaintQuit firstPaint(dialog);
        dialog.show();
        QApplication::exec();
        state.PauseTiming();
        dialog.hide();
        state.ResumeTiming();
    }
}
void BM_OpenEditDialogFirstInProcess(benchmark::State &state)
{
    openEditDialog(state);
}
BENCHMARK(BM_OpenEditDialogFirstInProcess)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_OpenEditDialog(benchmark::State &state)
{
    openEditDialog(state);
}
BENCHMARK(BM_OpenEditDialog)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
