// Costs of finding shortcuts in a large collection: 14 categories of 20 sections of 100
// shortcuts (28 000, every title and address distinct), none of whose files is open before the
// first search. The search dialog's search runs what a click on "搜索" runs: the search over
// the record files, the rows laid out (sprites for the rows in view) and the keyword saved.
// Quick locate and the grid's keys are timed for one keystroke in a section of 5000 shortcuts.
// Pinyin matching is on, as the program starts; where a benchmark has an options argument, 1
// also switches every other option on: all eleven fuzzy pairs, 小鹤 double pinyin, and the most
// used first, with a usage file of counted launches (2000 addresses of the collection, 1000 of
// the 5000).
#include "app/application.h"
#include "app/command_wiring.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "shortcuts/pinyin_match.h"
#include "shortcuts/pinyin_table.h"
#include "shortcuts/quick_locate_dialog.h"
#include "shortcuts/search_dialog.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/launch_counts.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "view/launcher.h"
#include "view/shortcut_grid.h"
#include "view/sprite_canvas.h"

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "gui_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

constexpr int kCategories = 14;
constexpr int kSections = 20;
constexpr int kShortcuts = 100;
constexpr int kTotal = kCategories * kSections * kShortcuts;
// One shortcut in 280 carries this word in its title: 100 hits.
const QString kRareWord = QStringLiteral("稀有");
constexpr int kRareEvery = 280;
// In every title.
const QString kCommonWord = QStringLiteral("程序");

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void fill(RecordFileService &files, const QString &path, const FieldList &fields,
          const QList<QStringList> &records)
{
    files.create(path, fields);
    (void)files.open(path);
    files.makeCurrent(path);
    for (const QStringList &r : records)
        files.append(r);
    (void)files.close(path);
}

// A usage file holding a count for every step-th address, as months of launches leave it.
void countLaunches(RecordFileService &files, const DataPaths &paths, const QStringList &addresses,
                   int step)
{
    QList<QStringList> counted;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < addresses.size(); i += step)
        counted.append({addresses[i], QString::number(1 + i % 37),
                        QString::number(now - (i % 90) * 86'400'000LL)});
    files.create(paths.usageFile(), schema::usageFields(), counted);
}

// Every option on (1) or as the program starts (0), stored as the program menu and the search
// dialog store them.
void chooseOptions(Application &app, std::int64_t every)
{
    const PinyinOptions options{true, FuzzyPairs(every ? (1u << kFuzzyPairCount) - 1 : 0),
                                every ? DoublePinyin::Xiaohe : DoublePinyin::None};
    app.programMenu().setPinyinOptions(options);
    if (writeNamedSetting(app.files(), app.paths(), QString::fromUtf16(kUseOrderSetting),
                          every ? schema::kTrue : schema::kFalse))
        (void)app.files().flush();
}

// A program folder after a first start, its categories replaced by the large collection.
class LargeFolder final
{
public:
    LargeFolder() : m_paths(m_dir.path())
    {
        RecordFileService files;
        (void)prepareRecordFiles(files, m_paths, {{QStringLiteral("/")}});
        (void)files.flushAll();
        for (const QString &path :
             {m_paths.categoryFile(), m_paths.sectionFile(1), m_paths.sectionFile(2),
              m_paths.sectionFile(3), m_paths.shortcutFile(1, 1), m_paths.shortcutFile(2, 1),
              m_paths.shortcutFile(3, 1)})
            (void)files.close(path);

        QList<QStringList> categories;
        int serial = 0;
        QStringList addresses;
        for (int c = 1; c <= kCategories; ++c) {
            categories.append(
                {QStringLiteral("类别%1").arg(c), QStringLiteral("&desk"), QStringLiteral("1")});
            QList<QStringList> sections;
            for (int s = 1; s <= kSections; ++s) {
                sections.append({QStringLiteral("栏目%1-%2").arg(c).arg(s), QStringLiteral(">3"),
                                 schema::kTrue, QString(), QString()});
                QList<QStringList> shortcuts;
                for (int i = 1; i <= kShortcuts; ++i, ++serial) {
                    const QString rare = serial % kRareEvery == 0 ? kRareWord : QString();
                    const QString address =
                        QStringLiteral("/opt/app%1/%2/tool%3.bin").arg(c).arg(s).arg(i);
                    addresses.append(address);
                    shortcuts.append({QStringLiteral("%1%2-%3-%4%5")
                                          .arg(kCommonWord)
                                          .arg(c)
                                          .arg(s)
                                          .arg(i)
                                          .arg(rare),
                                      address, address, QStringLiteral("0"), QString(), QString(),
                                      QString(), QString(), schema::kFalse});
                }
                fill(files, m_paths.shortcutFile(c, s), schema::shortcutFields(), shortcuts);
            }
            fill(files, m_paths.sectionFile(c), schema::sectionFields(), sections);
        }
        fill(files, m_paths.categoryFile(), schema::categoryFields(), categories);
        countLaunches(files, m_paths, addresses, kTotal / 2000);
    }

    const DataPaths &paths() const { return m_paths; }

private:
    QTemporaryDir m_dir;
    DataPaths m_paths;
};

const LargeFolder &largeFolder()
{
    static const LargeFolder folder;
    return folder;
}

// The program started on a folder: only the files of the category shown are open.
std::unique_ptr<Application> startProgram(const DataPaths &paths)
{
    auto app = std::make_unique<Application>(paths.appDir());
    app->window().show();
    (void)app->createWindow();
    return app;
}

void searchAll(SearchDialog &dialog, const QString &keyword)
{
    dialog.keywordBox()->setText(keyword);
    dialog.scopeButton(SearchScope::All)->setChecked(true);
    dialog.searchShortcuts();
}

// The keyword of each argument: 100 hits, every shortcut, and 100 hits by pinyin ("xy" is 稀有
// by its initials).
QString keywordOf(std::int64_t arg)
{
    return arg == 0 ? kRareWord : arg == 1 ? kCommonWord : QStringLiteral("xy");
}

// A search in "全部" that finds 100 shortcuts, with every file but the shown category's still
// closed: the first search of a session. Second argument: the options.
void BM_SearchAllFirst(benchmark::State &state)
{
    const QString keyword = keywordOf(state.range(0));
    std::unique_ptr<Application> app;
    std::unique_ptr<SearchDialog> dialog;
    const double before = peakMemoryMiB();
    for (auto _ : state) {
        state.PauseTiming();
        dialog.reset();
        app.reset();
        app = startProgram(largeFolder().paths());
        chooseOptions(*app, state.range(1));
        dialog = std::make_unique<SearchDialog>(app->commands().context());
        state.ResumeTiming();
        searchAll(*dialog, keyword);
    }
    state.counters["hits"] = double(dialog->results().size());
    state.counters["sprites"] = dialog->canvas()->spriteCount();
    state.counters["peak_MiB"] = peakMemoryMiB();
    state.counters["peak_growth_MiB"] = peakMemoryMiB() - before;
    dialog.reset();
    app.reset();
}
BENCHMARK(BM_SearchAllFirst)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The search alone, without the dialog, on files not yet open.
void BM_SearchFunctionFirst(benchmark::State &state)
{
    std::unique_ptr<Application> app;
    QList<SearchHit> hits;
    for (auto _ : state) {
        state.PauseTiming();
        app.reset();
        app = startProgram(largeFolder().paths());
        state.ResumeTiming();
        hits = searchShortcuts(app->files(), app->paths(),
                               {kRareWord, true, SearchScope::All, 1, 1, 1, kCategories});
    }
    state.counters["hits"] = double(hits.size());
}
BENCHMARK(BM_SearchFunctionFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the first search spends on opening the 294 files alone (the record key is known).
void BM_OpenEveryFile(benchmark::State &state)
{
    const DataPaths &paths = largeFolder().paths();
    RecordFileService files;
    QStringList all{paths.categoryFile()};
    for (int c = 1; c <= kCategories; ++c) {
        all.append(paths.sectionFile(c));
        for (int s = 1; s <= kSections; ++s)
            all.append(paths.shortcutFile(c, s));
    }
    (void)files.open(all.first());
    for (auto _ : state) {
        for (const QString &path : all)
            (void)files.open(path);
        state.PauseTiming();
        for (const QString &path : all)
            (void)files.close(path);
        state.ResumeTiming();
    }
    state.counters["files"] = double(all.size());
}
BENCHMARK(BM_OpenEveryFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Saving the keyword after a search, which waits for the disk.
void BM_SaveKeyword(benchmark::State &state)
{
    auto app = startProgram(largeFolder().paths());
    for (auto _ : state) {
        if (writeSetting(app->files(), app->paths(), int(Setting::LastSearch), kRareWord))
            (void)app->files().flush();
    }
}
BENCHMARK(BM_SaveKeyword)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same search again in the same dialog: the files are open.
void BM_SearchAllAgain(benchmark::State &state)
{
    const QString keyword = keywordOf(state.range(0));
    auto app = startProgram(largeFolder().paths());
    chooseOptions(*app, state.range(1));
    SearchDialog dialog(app->commands().context());
    searchAll(dialog, keyword);
    for (auto _ : state)
        searchAll(dialog, keyword);
    state.counters["hits"] = double(dialog.results().size());
    state.counters["sprites"] = dialog.canvas()->spriteCount();
    state.counters["total"] = kTotal;
}
BENCHMARK(BM_SearchAllAgain)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// Scrolling the 28 000 rows of a search that found everything by one page.
void BM_ScrollAllHits(benchmark::State &state)
{
    auto app = startProgram(largeFolder().paths());
    SearchDialog dialog(app->commands().context());
    dialog.show();
    searchAll(dialog, kCommonWord);
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % 700;
        dialog.scrollBar()->setValue(page * dialog.canvas()->height());
    }
    state.counters["sprites"] = dialog.canvas()->spriteCount();
}
BENCHMARK(BM_ScrollAllHits)->Unit(benchmark::kMicrosecond);

// A section of 5000 shortcuts shown in large icons: 近处 is the third, 远处 the 4000th.
std::unique_ptr<Application> startOn5000(const QTemporaryDir &dir)
{
    const DataPaths paths(dir.path());
    {
        RecordFileService files;
        (void)prepareRecordFiles(files, paths, {{QStringLiteral("/")}});
        QList<QStringList> shortcuts;
        QStringList addresses;
        for (int i = 1; i <= 5000; ++i) {
            const QString address = QStringLiteral("/opt/tool%1.bin").arg(i);
            const QString word = i == 4000 ? QStringLiteral("远处")
                                 : i == 3  ? QStringLiteral("近处")
                                           : QString();
            addresses.append(address);
            shortcuts.append({QStringLiteral("工具%1%2").arg(i).arg(word), address, address,
                              QStringLiteral("0"), QString(), QString(), QString(), QString(),
                              schema::kFalse});
        }
        (void)files.close(paths.shortcutFile(1, 1));
        fill(files, paths.shortcutFile(1, 1), schema::shortcutFields(), shortcuts);
        countLaunches(files, paths, addresses, 5);
        (void)files.flushAll();
    }
    return startProgram(paths);
}

// One keystroke in quick locate over a section of 5000 shortcuts. Arg 0: the first hit is in
// view; arg 1: it lies far below, so the grid scrolls to it; arg 2: the same hit typed as
// pinyin initials ("yc", 远处), which only the pinyin matching finds. Second argument: the
// options.
void BM_QuickLocateKeystroke(benchmark::State &state)
{
    QTemporaryDir dir;
    auto app = startOn5000(dir);
    chooseOptions(*app, state.range(1));
    QuickLocateDialog dialog(app->commands().context());
    const QString text = state.range(0) == 0   ? QStringLiteral("近")
                         : state.range(0) == 1 ? QStringLiteral("远")
                                               : QStringLiteral("yc");
    for (auto _ : state) {
        state.PauseTiming();
        dialog.textBox()->clear();
        app->launcher().grid().layoutGrid();
        state.ResumeTiming();
        dialog.textBox()->setText(text);
    }
    state.counters["hits"] = double(dialog.hits().matches().size());
}
BENCHMARK(BM_QuickLocateKeystroke)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// One key on the grid of 5000 shortcuts, delivered as the window delivers it. Arg 0: Right
// within the rows shown; arg 1: End and Home in turn, each scrolling the whole grid.
void BM_GridKey(benchmark::State &state)
{
    QTemporaryDir dir;
    auto app = startOn5000(dir);
    SpriteCanvas *grid = app->window().canvases().grid;
    app->launcher().grid().finishMaking();
    bool atEnd = false;
    int moves = 0;
    for (auto _ : state) {
        Qt::Key key = Qt::Key_Right;
        if (state.range(0) == 1) {
            key = atEnd ? Qt::Key_Home : Qt::Key_End;
            atEnd = !atEnd;
        } else if (++moves % 4 == 0) {
            key = Qt::Key_Home;
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &press);
    }
    state.counters["focused"] = app->launcher().state().selection.focusedShortcut;
}
BENCHMARK(BM_GridKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Resident kilobytes of the process, from the kernel's own count.
double residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4 : 0;
}

// The pinyin table's first use: every character of the first plane and beyond looked up once,
// so every page of the table is touched. Run alone (--benchmark_filter=PinyinTable) so that
// nothing before it has touched the table: the growth of the resident set is what the table
// adds at most; table_KiB is its size.
void BM_PinyinTableFirstUse(benchmark::State &state)
{
    const double before = residentKiB();
    qsizetype readings = 0;
    for (auto _ : state) {
        for (char32_t c = 0x3000; c < 0x32000; ++c)
            readings += pinyinReadings(c).size();
    }
    state.counters["readings"] = double(readings) / double(state.iterations());
    state.counters["resident_growth_KiB"] = residentKiB() - before;
    state.counters["table_KiB"] = double(pinyin_table::tableBytes()) / 1024.0;
    // What a matcher with every option on adds on the heap.
    const PinyinMatcher every(
        {true, FuzzyPairs((1u << kFuzzyPairCount) - 1), DoublePinyin::Microsoft});
    state.counters["spellings_KiB"] = double(every.bytes()) / 1024.0;
}
BENCHMARK(BM_PinyinTableFirstUse)->Unit(benchmark::kMillisecond)->Iterations(1);

// Matching one title by pinyin: a hit by initials, and a miss. Second argument: the options.
void BM_PinyinMatch(benchmark::State &state)
{
    const QString title = QStringLiteral("工具4000远处");
    const QString typed = state.range(0) == 0 ? QStringLiteral("yc") : QStringLiteral("qq");
    const std::int64_t every = state.range(1);
    const PinyinMatcher matcher({true, FuzzyPairs(every ? (1u << kFuzzyPairCount) - 1 : 0),
                                 every ? DoublePinyin::Xiaohe : DoublePinyin::None});
    bool found = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = matcher.matches(title, typed));
    state.counters["found"] = found;
}
BENCHMARK(BM_PinyinMatch)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kNanosecond);

// Laying a matcher's spellings out, once per search or change of the options: as the program
// starts, and with every option on.
void BM_PinyinMatcherMade(benchmark::State &state)
{
    const std::int64_t every = state.range(0);
    for (auto _ : state) {
        PinyinMatcher matcher({true, FuzzyPairs(every ? (1u << kFuzzyPairCount) - 1 : 0),
                               every ? DoublePinyin::Xiaohe : DoublePinyin::None});
        benchmark::DoNotOptimize(matcher);
    }
}
BENCHMARK(BM_PinyinMatcherMade)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runGuiBenchmarks(argc, argv);
}
