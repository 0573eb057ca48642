// What a change of several record files costs: deleting section 1 of 50 sections of 100
// shortcuts, and putting 50 sections in reverse order, each as one all-or-nothing change. Run
// on the disk (the temporary folder) and on tmpfs (/dev/shm); "syncs" counts syncs per change.
#include "platform/change_journal.h"
#include "sections/section_files.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Builds a category of 50 sections, each with a shortcut file of 100 records, in a temporary
// program folder, then times whole-category changes on it. Each benchmark sets up its own folder
// and RecordFileService, and that service is kept across all rounds. The delete benchmark restores
// the section count untimed after every round, while the reverse benchmark passes the same order
// list every round. The sync counter is read before and after the loop and divided by the round
// count.
constexpr int kSections = 50;
constexpr int kShortcuts = 100;

std::unique_ptr<QTemporaryDir> programFolder(bool tmpfs)
{
    // Argument 1 puts the folder under /dev/shm, and argument 0 uses the default temporary
    // location. QTemporaryDir removes the folder when the returned pointer is destroyed, so the
    // caller keeps it for the whole benchmark.
    auto dir = tmpfs ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/kandrelo-bench-XXXXXX"))
                     : std::make_unique<QTemporaryDir>();
    // The data folder must exist before any record file is created in it.
    QDir().mkpath(DataPaths(dir->path()).dataDir());
    return dir;
}

// Adds section m to category 1: first its shortcut file of kShortcuts records, then its row in the
// section file, which is reopened and made current again before the row is appended.
void makeSection(RecordFileService &files, const DataPaths &paths, int m)
{
    const QString shortcuts = paths.shortcutFile(1, m);
    files.create(shortcuts, schema::shortcutFields());
    (void)files.open(shortcuts);
    files.makeCurrent(shortcuts);
    for (int i = 1; i <= kShortcuts; ++i)
        files.append({QStringLiteral("快捷方式 %1-%2").arg(m).arg(i),
                      QStringLiteral("/usr/share/applications/app-%1.desktop").arg(i), QStringLiteral("#url"),
                      QStringLiteral("0")});
    (void)files.close(shortcuts);
    (void)files.open(paths.sectionFile(1)); // a change closes the files it touched
    files.makeCurrent(paths.sectionFile(1));
    files.append({QStringLiteral("栏目 %1").arg(m), QStringLiteral(">1"), schema::kTrue});
    (void)files.flush();
}

void makeCategory(RecordFileService &files, const DataPaths &paths)
{
    files.create(paths.sectionFile(1), schema::sectionFields());
    (void)files.open(paths.sectionFile(1));
    for (int m = 1; m <= kSections; ++m)
        makeSection(files, paths, m);
}

void BM_DeleteFirstSection(benchmark::State &state)
{
    const auto dir = programFolder(state.range(0) == 1);
    const DataPaths paths(dir->path());
    RecordFileService files;
    makeCategory(files, paths);
    // The baseline is taken after setup, so syncs made while building the category are not
    // counted, but any made during the untimed refill are.
    const int syncs = platform::ChangeJournal::syncCount();
    for (auto _ : state) {
        // This check runs inside the timed part. Before each delete the category must hold 50
        // sections, so a refill that went wrong in the previous round shows up here.
        if (files.open(paths.sectionFile(1)).ok() && files.makeCurrent(paths.sectionFile(1))
            && files.recordCount() != kSections)
            state.SkipWithError("the category lost a section");
        if (!removeSectionFiles(files, paths, 1, 1).ok())
            state.SkipWithError("the change failed");
        state.PauseTiming();
        makeSection(files, paths, kSections); // back to 50 sections
        state.ResumeTiming();
    }
    state.counters["syncs"] = double(platform::ChangeJournal::syncCount() - syncs) / double(state.iterations());
}
BENCHMARK(BM_DeleteFirstSection)->ArgName("tmpfs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReverseSections(benchmark::State &state)
{
    const auto dir = programFolder(state.range(0) == 1);
    const DataPaths paths(dir->path());
    RecordFileService files;
    makeCategory(files, paths);
    QList<int> reversed;
    // Section numbers from 50 down to 1, one for each section. This same list is applied every
    // round.
    for (int m = kSections; m >= 1; --m)
        reversed.append(m);
    const int syncs = platform::ChangeJournal::syncCount();
    for (auto _ : state)
        if (!reorderSectionFiles(files, paths, 1, reversed).ok())
            state.SkipWithError("the change failed");
    state.counters["syncs"] = double(platform::ChangeJournal::syncCount() - syncs) / double(state.iterations());
}
BENCHMARK(BM_ReverseSections)->ArgName("tmpfs")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
