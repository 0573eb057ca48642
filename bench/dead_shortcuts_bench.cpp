// The dead-shortcut check over 100 000 shortcuts (ten sections of 10 000, three in four of
// their targets gone), on the running program in a temporary program folder: the dialog opened
// on the whole category and run until its list is filled. What counts is how long the window's
// thread is held at a time: "longestSliceMs" is the longest thread CPU time of one event the
// window's thread handled (a slice of reading, the answer of the disk thread, a slice of the
// list) or of the dialog's opening; "windowCpuMs" the window thread's CPU time in all, "dead"
// the shortcuts listed. CPU time, not wall-clock time, so the load of the machine does not
// count.
#include "app/application.h"
#include "app/command_wiring.h"
#include "app/main_window.h"
#include "shortcuts/dead_shortcuts_dialog.h"
#include "store/first_start.h"
#include "view/launcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include <time.h>

namespace {

constexpr int kSections = 10;
constexpr int kPerSection = 10000;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Keeps the longest thread CPU time one event (outermost, not those sent while handling
// another) took on the window's thread.
class TimingApplication final : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const double start = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        longestMs = std::max(longestMs, threadCpuMs() - start);
        --m_depth;
        return handled;
    }
    double longestMs = 0;

private:
    int m_depth = 0;
};

// A program folder after a first start whose category 1 holds the sections, each shortcut's
// target a file of its own: one in four there, the others gone.
class Program final
{
public:
    Program()
    {
        RecordFileService files;
        const DataPaths paths(m_dir.path());
        (void)prepareRecordFiles(files, paths, {{QStringLiteral("/")}});
        const QString sections = paths.sectionFile(1);
        (void)files.open(sections);
        files.makeCurrent(sections);
        files.clear();
        const QString targets = m_dir.filePath(QStringLiteral("targets"));
        QDir().mkpath(targets);
        for (int m = 1; m <= kSections; ++m) {
            files.makeCurrent(sections);
            files.append({QStringLiteral("栏目 %1").arg(m), QStringLiteral(">1"), schema::kTrue,
                          QString(), QString()});
            const QString shortcuts = paths.shortcutFile(1, m);
            files.create(shortcuts, schema::shortcutFields());
            (void)files.open(shortcuts);
            files.makeCurrent(shortcuts);
            for (int i = 0; i < kPerSection; ++i) {
                const QString target = targets + QStringLiteral("/文件 %1-%2.txt").arg(m).arg(i);
                if (i % 4 == 0)
                    QFile(target).open(QIODevice::WriteOnly);
                files.append({QStringLiteral("快捷方式 %1").arg(i + 1), target, QString(),
                              QStringLiteral("0"), QString(), QString(), QString(), QString(),
                              schema::kFalse});
            }
            (void)files.close(shortcuts);
        }
        (void)files.flushAll();
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->window().show();
        (void)m_app->createWindow();
    }
    Application &app() { return *m_app; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;
};

void BM_DeadShortcutCheck100k(benchmark::State &state)
{
    auto &app = static_cast<TimingApplication &>(*QCoreApplication::instance());
    Program program;
    const CommandContext &context = program.app().commands().context();
    double longest = 0, windowMs = 0;
    int dead = 0;
    for (auto _ : state) {
        app.longestMs = 0;
        const double start = threadCpuMs();
        auto dialog = std::make_unique<DeadShortcutsDialog>(context);
        dialog->show();
        dialog->categoryScope()->setChecked(true);
        const double opening = threadCpuMs() - start;
        while (dialog->isChecking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        windowMs = threadCpuMs() - start;
        longest = std::max({longest, opening, app.longestMs});
        dead = dialog->list()->count();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["longestSliceMs"] = longest;
    state.counters["windowCpuMs"] = windowMs;
    state.counters["dead"] = dead;
}
BENCHMARK(BM_DeadShortcutCheck100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
