// Closing the category manager after category 14 was moved to the top, with 14 categories of 5 or
// 20 sections (the argument) of 10 shortcuts: the change of the record files, and with the main
// window rebuilt. "syncs" counts fsync, fdatasync and syncfs calls per iteration.
// KANDRELO_BENCH_DIR puts the program folder on another disk (an exFAT stick, say).
#include "app/application.h"
#include "categories/category_changes.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// Sync calls made anywhere in the process are counted here; each benchmark reads it before and
// after an iteration and adds the difference.
std::atomic<long> g_syncs{0};

// Looks up the next definition of the named function after this executable's own, which is the C
// library's, so the overrides below can forward to it.
template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

// Defined with C linkage in the executable, so dynamically linked calls from the program and from
// Qt resolve here first; each call is counted, then passed on unchanged.
extern "C" int fsync(int fd)
{
    ++g_syncs;
    // The lookup runs once, on the first call, and the static keeps the pointer for later calls.
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}
extern "C" int fdatasync(int fd)
{
    ++g_syncs;
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}
extern "C" int syncfs(int fd)
{
    ++g_syncs;
    static const auto next = real<int (*)(int)>("syncfs");
    return next(fd);
}

namespace {

constexpr int kCategories = 14;
constexpr int kShortcuts = 10;

// With KANDRELO_BENCH_DIR unset or empty the folder goes under the system's temporary path;
// QTemporaryDir replaces the XXXXXX with random characters.
QString benchFolderTemplate()
{
    const QString base = qEnvironmentVariable("KANDRELO_BENCH_DIR");
    return (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/kandrelo-bench-XXXXXX");
}

// After a first start, every "lb*" file is removed from the data folder and 14 categories are
// built, each with kSections sections of 10 shortcuts: 14 x 5 x 10 = 700 shortcuts for the
// argument 5, 2800 for 20.
void makeFolder(const DataPaths &paths, int kSections)
{
    {
        RecordFileService first;
        (void)prepareRecordFiles(first, paths, {{QStringLiteral("/")}});
    }
    for (const QString &name : QDir(paths.dataDir()).entryList({QStringLiteral("lb*")}, QDir::Files))
        QFile::remove(QDir(paths.dataDir()).filePath(name));
    RecordFileService files;
    // The category file stays open through the loop and gets one record per category.
    files.create(paths.categoryFile(), schema::categoryFields());
    (void)files.open(paths.categoryFile());
    for (int n = 1; n <= kCategories; ++n) {
        // The section and shortcut files of the previous round became current, so the category
        // file is made current again before each append.
        files.makeCurrent(paths.categoryFile());
        files.append({QStringLiteral("类别%1").arg(n), QStringLiteral("&folder"), QStringLiteral("1")});
        files.create(paths.sectionFile(n), schema::sectionFields());
        (void)files.open(paths.sectionFile(n));
        for (int m = 1; m <= kSections; ++m) {
            files.makeCurrent(paths.sectionFile(n));
            files.append({QStringLiteral("栏目%1").arg(m), QStringLiteral(">1"), schema::kTrue});
            const QString shortcuts = paths.shortcutFile(n, m);
            files.create(shortcuts, schema::shortcutFields());
            (void)files.open(shortcuts);
            files.makeCurrent(shortcuts);
            for (int k = 1; k <= kShortcuts; ++k)
                files.append({QStringLiteral("快捷方式%1").arg(k), QStringLiteral("/usr/bin/true"), QStringLiteral("/usr/bin/true"),
                              QStringLiteral("0"), QString(), QString(), QString(), QString(), schema::kFalse});
            (void)files.close(shortcuts);
        }
        (void)files.close(paths.sectionFile(n));
    }
    (void)files.flushAll();
}

// The rows after moving the last category to the top.
QList<CategoryRow> lastToTop()
{
    // The third fields run 14, 1, 2, …, 13.
    QList<CategoryRow> rows{{QStringLiteral("类别"), QStringLiteral("&folder"), kCategories}};
    for (int k = 1; k < kCategories; ++k)
        rows.append({QStringLiteral("类别"), QStringLiteral("&folder"), k});
    return rows;
}

void BM_ApplyLastCategoryToTop(benchmark::State &state)
{
    QTemporaryDir dir(benchFolderTemplate());
    const DataPaths paths(dir.path());
    makeFolder(paths, int(state.range(0)));
    // The service is opened on the category file once; each iteration applies the same rows to the
    // folder the previous one left.
    RecordFileService files;
    (void)files.open(paths.categoryFile());
    const QList<CategoryRow> rows = lastToTop();
    long syncs = 0;
    for (auto _ : state) {
        const long before = g_syncs;
        if (!applyCategoryChanges(files, paths, rows).ok())
            state.SkipWithError("the change failed");
        syncs += g_syncs - before;
    }
    // kAvgIterations divides the summed count by the number of iterations.
    state.counters["syncs"] = benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
}
// The argument is the number of sections per category; wall time is reported, with the process's
// CPU time beside it.
BENCHMARK(BM_ApplyLastCategoryToTop)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_CloseManagerLastCategoryToTop(benchmark::State &state)
{
    QTemporaryDir dir(benchFolderTemplate());
    const DataPaths paths(dir.path());
    makeFolder(paths, int(state.range(0)));
    Application app(dir.path());
    (void)app.prepareDataStore();
    const QList<CategoryRow> rows = lastToTop();
    long syncs = 0;
    for (auto _ : state) {
        const long before = g_syncs;
        if (!applyCategoryChanges(app.files(), paths, rows).ok())
            state.SkipWithError("the change failed");
        // The window's content is rebuilt from settings read again, as closing the manager does.
        app.launcher().loadAll(readSettings(app.files(), paths));
        syncs += g_syncs - before;
    }
    state.counters["syncs"] = benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CloseManagerLastCategoryToTop)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
