// Carrying the data of a full folder, 14 categories of 5 sections of 200 shortcuts (70 files of
// shortcuts, 14 000 shortcuts): a backup written, restored (the replaced data kept as a backup
// first) and the record password changed. Each iteration starts the way the tool does: a new
// service, so the record password's key is derived once (one derivation per password).
#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "store/record_rekey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 14 x 5 x 200 gives 14 000 shortcuts in 70 shortcut files.
constexpr int kCategories = 14;
constexpr int kSections = 5;
constexpr int kShortcuts = 200;

void makeFolder(const DataPaths &paths)
{
    {
        RecordFileService first;
        (void)prepareRecordFiles(first, paths, {{QStringLiteral("/")}});
    }
    for (const QString &name : QDir(paths.dataDir()).entryList({QStringLiteral("lb*")}, QDir::Files))
        QFile::remove(QDir(paths.dataDir()).filePath(name));
    // Each file's records are gathered in memory first and written by one create call, so no file
    // is opened and appended to.
    RecordFileService files;
    QList<QStringList> categories;
    for (int n = 1; n <= kCategories; ++n) {
        categories.append({QStringLiteral("类别%1").arg(n), QStringLiteral("&folder"), QStringLiteral("1")});
        QList<QStringList> sections;
        for (int m = 1; m <= kSections; ++m) {
            sections.append({QStringLiteral("栏目%1").arg(m), QStringLiteral(">1"), schema::kTrue});
            QList<QStringList> shortcuts;
            for (int k = 1; k <= kShortcuts; ++k)
                shortcuts.append({QStringLiteral("快捷方式%1").arg(k), QStringLiteral("/usr/share/doc/程序%1/说明.txt").arg(k),
                                  QStringLiteral("/usr/bin/true"), QStringLiteral("0"), QStringLiteral("备注 %1").arg(k),
                                  QString(), QString(), QString(), schema::kFalse});
            files.create(paths.shortcutFile(n, m), schema::shortcutFields(), shortcuts);
        }
        files.create(paths.sectionFile(n), schema::sectionFields(), sections);
    }
    files.create(paths.categoryFile(), schema::categoryFields(), categories);
    QDir().mkpath(paths.categoryIconDir());
    // Ten category icons of 4 KiB each, every one filled with its own index byte, add 40 KiB of
    // non-record files to the backup.
    for (int i = 0; i < 10; ++i) {
        QFile icon(paths.categoryIconDir() + QStringLiteral("/图标%1.ico").arg(i));
        icon.open(QIODevice::WriteOnly);
        icon.write(QByteArray(4 * 1024, char(i)));
    }
}

qint64 backupBytes(const QString &file)
{
    // QFileInfo gives 0 when the file does not exist.
    return QFileInfo(file).size();
}

void BM_Backup(benchmark::State &state)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.filePath(QStringLiteral("program")));
    makeFolder(paths);
    const QString file = dir.filePath(QStringLiteral("backup.kbak"));
    for (auto _ : state) {
        // A new service in each iteration, so the key derivation is timed every time.
        RecordFileService files;
        auto backup = collectBackup(files, paths);
        // Anything but a DataBackup from collection counts as failure, and the backup is written
        // only when one was collected.
        if (!std::holds_alternative<DataBackup>(backup) || !writeBackup(std::get<DataBackup>(backup), file, files).ok())
            state.SkipWithError("the backup failed");
    }
    // The size of the backup written by the last iteration.
    state.counters["KiB"] = double(backupBytes(file)) / 1024;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime();

// Restores two backups in turn, each the other's data with every file saved again since: every
// file differs, so every file is written.
void BM_Restore(benchmark::State &state)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.filePath(QStringLiteral("program")));
    makeFolder(paths);
    const QString backups[2] = {dir.filePath(QStringLiteral("a.kbak")), dir.filePath(QStringLiteral("b.kbak"))};
    // Backup a is written, the folder rewritten, then b is written from the rewritten data, and
    // the folder is rewritten once more.
    for (const QString &file : backups) {
        RecordFileService files;
        (void)writeBackup(std::get<DataBackup>(collectBackup(files, paths)), file, files);
        // Every file saved again: the same records under a new nonce.
        for (const QString &name : QDir(paths.dataDir()).entryList({QStringLiteral("*.sjk")}, QDir::Files)) {
            const QString path = paths.dataDir() + u'/' + name;
            (void)files.open(path);
            files.makeCurrent(path);
            files.setPassword(configuredRecordPassword());
            (void)files.close(path);
        }
    }
    // The iterations restore a, b, a, b and so on, so each restore replaces every file of the data
    // left by the one before.
    int next = 0;
    for (auto _ : state) {
        RecordFileService files;
        auto backup = readBackup(backups[next], files);
        next = 1 - next;
        if (!std::holds_alternative<DataBackup>(backup)) {
            state.SkipWithError("the backup could not be read");
            // The loop is left after SkipWithError so no further iteration runs on a failed state.
            break;
        }
        auto restored = restoreBackup(std::get<DataBackup>(backup), files, paths);
        if (!std::holds_alternative<RestoreOutcome>(restored)) {
            state.SkipWithError("the restore failed");
            break;
        }
        state.PauseTiming();
        // The replaced data kept by the restore is removed outside the timing, so kept copies do
        // not pile up over iterations.
        QFile::remove(std::get<RestoreOutcome>(restored).keptAs);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rekey(benchmark::State &state)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.path());
    makeFolder(paths);
    // The passwords are swapped after each iteration, so every iteration starts from the password
    // the folder then has.
    QByteArray from = configuredRecordPassword(), to = QByteArrayLiteral("新的记录密码");
    for (auto _ : state) {
        int rewritten = 0;
        if (!rekeyRecordFolder(paths.dataDir(), from, to, rewritten).ok()) {
            state.SkipWithError("the rekey failed");
            break;
        }
        std::swap(from, to);
        // How many files the last iteration rewrote.
        state.counters["files"] = rewritten;
    }
}
BENCHMARK(BM_Rekey)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Google Benchmark's own main, with no Qt application object, unlike runGuiBenchmarks in the other
// benchmarks.
BENCHMARK_MAIN();
