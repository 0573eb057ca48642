// Costs of the shortcut grid's icons: 1000 shortcuts whose icons come from 50 distinct
// addresses, the first time in the process, with an empty cache, and with a full one; 1000
// distinct files; and one uncached lookup of each kind of address.
#include "platform/icon_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int kShortcuts = 1000;

void writeText(const QString &path, const QByteArray &text, bool executable = false)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// 50 addresses of every kind a grid holds, made in a temporary folder, and one of each kind.
struct Addresses
{
    QTemporaryDir dir;
    QStringList distinct;
    QList<std::pair<QString, QString>> oneOfEachKind;

    Addresses()
    {
        const QString root = dir.path();
        QStringList kind;
        auto add = [&](const QString &name, const QString &address) {
            if (!kind.contains(name)) {
                kind << name;
                oneOfEachKind.append({name, address});
            }
            distinct << address;
        };
        for (int i = 0; i < 10; ++i) {
            QImage image(48, 48, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 36, 255, 255));
            const QString ico = root + QStringLiteral("/icon%1.ico").arg(i);
            image.scaled(32, 32).save(ico, "ico");
            add(QStringLiteral("ico"), ico);
            const QString text = root + QStringLiteral("/notes%1.txt").arg(i);
            writeText(text, "notes\n");
            add(QStringLiteral("text"), text);
        }
        for (int i = 0; i < 5; ++i) {
            const QString folder = root + QStringLiteral("/folder%1").arg(i);
            QDir().mkpath(folder);
            add(QStringLiteral("folder"), folder);
            const QString script = root + QStringLiteral("/tool%1").arg(i);
            writeText(script, "#!/bin/sh\nexit 0\n", true);
            add(QStringLiteral("program"), script);
            const QString png = root + QStringLiteral("/picture%1.png").arg(i);
            QImage image(64, 48, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 60, 200, 200));
            image.save(png);
            add(QStringLiteral("png"), png);
            const QString entry = root + QStringLiteral("/app%1.desktop").arg(i);
            writeText(entry, "[Desktop Entry]\nType=Application\nName=App\nExec=true\nIcon=" +
                                 png.toUtf8() + "\n");
            add(QStringLiteral("desktop entry"), entry);
            add(QStringLiteral("missing"), root + QStringLiteral("/gone%1.exe").arg(i));
        }
        for (int i = 0; i < 3; ++i)
            add(QStringLiteral("web"), QStringLiteral("https://www.example.org/%1").arg(i));
        add(QStringLiteral("computer"), QStringLiteral("Explorer.exe"));
        add(QStringLiteral("drive"), QStringLiteral("/"));
        Q_ASSERT(distinct.size() == 50);
    }

    const QString &shortcut(int i) const { return distinct[i % distinct.size()]; }
};

Addresses &addresses()
{
    static Addresses instance;
    return instance;
}

void showGrid(platform::IconProvider &icons, int size)
{
    for (int i = 0; i < kShortcuts; ++i)
        benchmark::DoNotOptimize(icons.iconFor(addresses().shortcut(i), size));
}

// The first grid of the process: Qt's icon theme and image plugins are cold as well.
void BM_FirstGridInProcess(benchmark::State &state)
{
    for (auto _ : state) {
        auto icons = platform::createIconProvider(QString());
        showGrid(*icons, 32);
    }
    state.SetItemsProcessed(state.iterations() * kShortcuts);
}
BENCHMARK(BM_FirstGridInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

// A grid shown with an empty cache: 50 lookups and 950 hits.
void BM_GridEmptyCache(benchmark::State &state)
{
    auto icons = platform::createIconProvider(QString());
    const int size = int(state.range(0));
    for (auto _ : state) {
        icons->clearCache();
        showGrid(*icons, size);
    }
    state.SetItemsProcessed(state.iterations() * kShortcuts);
}
BENCHMARK(BM_GridEmptyCache)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// The same grid again, every icon cached.
void BM_GridWarm(benchmark::State &state)
{
    auto icons = platform::createIconProvider(QString());
    const int size = int(state.range(0));
    showGrid(*icons, size);
    for (auto _ : state)
        showGrid(*icons, size);
    state.SetItemsProcessed(state.iterations() * kShortcuts);
}
BENCHMARK(BM_GridWarm)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

// 1000 text files of their own: what a grid of distinct files costs per icon, asked one by one
// or in one list first (as the grid asks), the cache emptied each time.
struct DistinctFiles
{
    QTemporaryDir dir;
    QStringList files;
    DistinctFiles()
    {
        const char *suffixes[] = {"txt", "pdf", "odt", "mp3", "html", "tar.gz"};
        for (int i = 0; i < kShortcuts; ++i) {
            files << dir.filePath(QStringLiteral("文件%1.%2").arg(i).arg(QString::fromLatin1(suffixes[i % 6])));
            writeText(files.last(), "x\n");
        }
    }
};

void BM_DistinctFiles(benchmark::State &state)
{
    static DistinctFiles distinct;
    const bool askAhead = state.range(0) != 0;
    auto icons = platform::createIconProvider(QString());
    for (auto _ : state) {
        icons->clearCache();
        if (askAhead)
            icons->prepare(distinct.files, 32);
        for (const QString &file : std::as_const(distinct.files))
            benchmark::DoNotOptimize(icons->iconFor(file, 32));
    }
    state.SetItemsProcessed(state.iterations() * kShortcuts);
}
BENCHMARK(BM_DistinctFiles)->ArgName("askAhead")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One uncached lookup of one kind of address, at 32 pixels.
void lookUpOnce(benchmark::State &state, const QString &address)
{
    auto icons = platform::createIconProvider(QString());
    for (auto _ : state) {
        icons->clearCache();
        benchmark::DoNotOptimize(icons->iconFor(address, 32));
    }
}

// The dead-shortcut check of a section of 5000 shortcuts, asked in the grid's batches of 64 as
// the grid asks it: in the background, answered on the window's thread. 4 of 5 point at files
// that are there, 1 of 5 at one deleted. "windowCpuMs" is the CPU time of the window's thread
// alone (sending the questions and taking the answers); the wall time runs until every answer
// is in.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_CheckTargetsOfBigSection(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList addresses;
    for (int i = 0; i < 5000; ++i) {
        const QString path = dir.filePath(QStringLiteral("文件%1.txt").arg(i));
        if (i % 5 != 3)
            writeText(path, "x\n");
        addresses << path;
    }
    auto icons = platform::createIconProvider(QString());
    QObject receiver;
    double cpu = 0;
    int missing = 0;
    for (auto _ : state) {
        const double before = threadCpuMs();
        missing = 0;
        int waiting = 0;
        for (qsizetype first = 0; first < addresses.size(); first += 64) {
            ++waiting;
            icons->checkTargetsLater(addresses.mid(first, 64), &receiver,
                                     [&](const QList<platform::TargetState> &states) {
                                         --waiting;
                                         for (platform::TargetState s : states)
                                             missing += s != platform::TargetState::Present;
                                     });
        }
        while (waiting > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        cpu += threadCpuMs() - before;
    }
    state.counters["windowCpuMs"] = cpu / double(state.iterations());
    state.counters["missing"] = missing;
}
BENCHMARK(BM_CheckTargetsOfBigSection)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv, [] {
        for (const auto &[kind, address] : addresses().oneOfEachKind)
            benchmark::RegisterBenchmark((QStringLiteral("BM_UncachedLookup/") + kind).toUtf8().constData(),
                                         lookUpOnce, address)
                ->Unit(benchmark::kMicrosecond);
    });
}
