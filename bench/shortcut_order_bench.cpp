// Costs of reordering a large section: sorting it by title (the save included) and moving its
// first shortcut to the end (the save included).
#include "shortcuts/move_shortcut.h"
#include "shortcuts/sort_shortcuts.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "view/launcher_state.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A shortcut file of n records in random title order.
QString makeSection(const QTemporaryDir &dir, RecordFileService &files, int n)
{
    const QString path = dir.filePath(QStringLiteral("lb1lm1sj.sjk"));
    files.create(path, schema::shortcutFields());
    (void)files.open(path);
    files.makeCurrent(path);
    QRandomGenerator random(1);
    for (int i = 1; i <= n; ++i)
        files.append({QStringLiteral("快捷方式 %1").arg(random.bounded(100000)),
                      QStringLiteral("/usr/share/applications/app-%1.desktop").arg(i),
                      QStringLiteral("/usr/share/icons/hicolor/32x32/apps/app-%1.png").arg(i % 50),
                      QStringLiteral("0"), QStringLiteral("备注 %1").arg(i), QString(), QString(), QString(),
                      QStringLiteral("假")});
    (void)files.flush();
    return path;
}

void BM_SortSectionAndSave(benchmark::State &state)
{
    QTemporaryDir dir;
    RecordFileService files;
    const QString path = makeSection(dir, files, int(state.range(0)));
    bool ascending = true;
    for (auto _ : state) {
        // Each round reverses the order, so every sort moves every record.
        if (!sortShortcutFile(files, path, SortKey::Title, ascending).ok())
            state.SkipWithError("save failed");
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortSectionAndSave)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_MoveFirstToLastAndSave(benchmark::State &state)
{
    QTemporaryDir dir;
    RecordFileService files;
    const int n = int(state.range(0));
    const QString path = makeSection(dir, files, n);
    LauncherState launcher;
    for (int k = 1; k <= n; ++k) {
        launcher.shortcutIconSprites.append(k);
        launcher.shortcutTitleSprites.append(n + k);
    }
    for (auto _ : state) {
        moveShortcut(files, path, launcher, n, 1);
        if (!files.flush().ok())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_MoveFirstToLastAndSave)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
