// Costs of the record files: opening and reading a large shortcut file, appending, the first
// start, and how opening compares with just reading the bytes.
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QStringList shortcutRecord(int i)
{
    return {QStringLiteral("快捷方式 %1").arg(i), QStringLiteral("/usr/share/applications/app-%1.desktop").arg(i),
            QStringLiteral("/usr/share/icons/hicolor/32x32/apps/app-%1.png").arg(i % 50), QStringLiteral("0"),
            QStringLiteral("备注 %1").arg(i), QString(), QString(), QString(), QStringLiteral("假")};
}

// A shortcut file with n records in dir.
QString makeShortcutFile(const QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("lb1lm1sj.sjk"));
    RecordFileService files;
    files.create(path, schema::shortcutFields());
    (void)files.open(path);
    files.makeCurrent(path);
    for (int i = 1; i <= n; ++i)
        files.append(shortcutRecord(i));
    (void)files.close(path);
    return path;
}

void BM_OpenAndReadAllFields(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeShortcutFile(dir, int(state.range(0)));
    RecordFileService files;
    (void)files.open(path); // the password is derived once per session, as in the program
    (void)files.close(path);
    for (auto _ : state) {
        (void)files.open(path);
        files.makeCurrent(path);
        qsizetype bytes = 0;
        for (bool more = files.goFirst(); more; more = files.skip())
            for (int f = 1; f <= 9; ++f)
                bytes += files.readField(f).size();
        benchmark::DoNotOptimize(bytes);
        (void)files.close(path);
    }
    state.counters["file_KiB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_OpenAndReadAllFields)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor for opening: reading the file's bytes.
void BM_ReadFileBytes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeShortcutFile(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_ReadFileBytes)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// GoTo and ReadField cost the same wherever the record is.
void BM_GoToAndReadField(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeShortcutFile(dir, 1000);
    RecordFileService files;
    (void)files.open(path);
    files.makeCurrent(path);
    const int record = int(state.range(0));
    for (auto _ : state) {
        files.goTo(record);
        benchmark::DoNotOptimize(files.readField(2));
    }
}
BENCHMARK(BM_GoToAndReadField)->Arg(1)->Arg(500)->Arg(1000);

// The same read addressed by file and record, as readers between commands do: the cursor stays.
// With 1, of the current file (the section shown); with 0, of another open file.
void BM_ReadFieldOf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeShortcutFile(dir, 1000);
    RecordFileService files;
    (void)files.open(path);
    if (state.range(1))
        files.makeCurrent(path);
    const int record = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(files.readFieldOf(path, record, 2));
}
BENCHMARK(BM_ReadFieldOf)->ArgsProduct({{1, 500, 1000}, {0, 1}});

void BM_Append1000AndFlush(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("append.sjk"));
    RecordFileService files;
    for (auto _ : state) {
        files.create(path, schema::shortcutFields());
        (void)files.open(path);
        files.makeCurrent(path);
        for (int i = 1; i <= 1000; ++i)
            files.append(shortcutRecord(i));
        benchmark::DoNotOptimize(files.flush().ok());
        (void)files.close(path);
    }
}
BENCHMARK(BM_Append1000AndFlush)->Unit(benchmark::kMillisecond);

// A whole first start in an empty folder, password derivation included.
void BM_FirstStart(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        RecordFileService files;
        DataPaths paths(dir.path());
        benchmark::DoNotOptimize(prepareRecordFiles(files, paths, {{QStringLiteral("/")}}));
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

// The one-off cost paid per session.
void BM_PasswordDerivation(benchmark::State &state)
{
    MasterKey::Salt salt{};
    for (auto _ : state) {
        RecordKeyring keyring;
        benchmark::DoNotOptimize(keyring.derive(configuredRecordPassword(), salt, kDefaultKdf));
    }
}
BENCHMARK(BM_PasswordDerivation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
