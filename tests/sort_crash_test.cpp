/*
 * Builds a section file of 3000 shortcuts with random titles, works out the whole ascending and
 * descending title orders with compareTitles, and times one sort on a copy. Then, in 30 rounds, it
 * forks a child that sorts the section up and down without end and kills it with SIGKILL after a
 * random delay of up to about three sorts. After each kill it runs the start-up preparation again
 * and requires the section to read back in exactly one of the three whole orders, with no matching
 * leftover file in the data directory. A pipe holds the parent until the child has opened the
 * section, so the delay counts sorting time only.
 */
#include "shortcuts/sort_shortcuts.h"
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Number of records written; the kill delay is scaled from the measured time of one sort of this
// many.
constexpr int kShortcuts = 3000;

// Reads titles in record order through a fresh service. A file that cannot be opened or made
// current gives a single marker entry, which matches none of the three expected lists, so the
// round fails with a message.
QStringList titlesOf(const QString &path)
{
    RecordFileService files;
    if (!files.open(path).ok() || !files.makeCurrent(path))
        return {QStringLiteral("<unreadable>")};
    QStringList titles;
    for (bool more = files.goFirst(); more; more = files.skip())
        titles.append(files.readField(ShortcutTitle));
    return titles;
}

} // namespace

// A sort that is killed at any moment leaves the section file whole, in its old order or the
// new one, and nothing else behind once the program has started again.
TEST(SortCrash, AKilledSortLeavesTheSectionWhole)
{
    QTemporaryDir dir;
    const DataPaths paths(dir.path());
    const QString section = paths.shortcutFile(1, 1);
    QStringList original;
    {
        RecordFileService files;
        // The first start must report nothing before the section can be created in the data
        // directory.
        ASSERT_EQ(prepareRecordFiles(files, paths, {}), std::nullopt); // the first start
        ASSERT_TRUE(files.create(section, schema::shortcutFields()));
        ASSERT_TRUE(files.open(section).ok());
        files.makeCurrent(section);
        // A fixed seed gives the same titles on every run. The index suffix makes every title
        // unique, so there are no ties whose order could differ.
        QRandomGenerator random(7);
        for (int i = 0; i < kShortcuts; ++i) {
            const QString title = QStringLiteral("快捷%1-%2").arg(random.bounded(1000000)).arg(i);
            original.append(title);
            files.append({title, QStringLiteral("/usr/bin/program%1").arg(i), QStringLiteral("#url")});
        }
        ASSERT_TRUE(files.flush().ok());
    }
    // The orders a whole sort must leave. The descending list can be the exact reverse of the
    // ascending one only because no two titles are equal.
    QStringList ascending = original;
    std::stable_sort(ascending.begin(), ascending.end(),
                     [](const QString &a, const QString &b) { return compareTitles(a, b) < 0; });
    QStringList descending(ascending.rbegin(), ascending.rend());

    // How long one sort takes here, on a copy: the kills fall within a few sorts.
    QTemporaryDir other;
    // The copy lives in a separate temporary directory, so the timing sorts leave nothing in the
    // data directory that the leftover check later inspects.
    const QString copy = other.filePath(QStringLiteral("lb1lm1sj.sjk"));
    ASSERT_TRUE(QFile::copy(section, copy));
    qint64 sortNs = 0;
    {
        RecordFileService files;
        ASSERT_TRUE(files.open(copy).ok());
        QElapsedTimer timer;
        timer.start();
        // Four sorts alternate ascending (even i) and descending, so each one really reorders the
        // records; their average is one sort's time in nanoseconds.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(sortShortcutFile(files, copy, SortKey::Title, i % 2 == 0).ok());
        sortNs = timer.nsecsElapsed() / 4;
    }

    QRandomGenerator random(11);
    QSet<int> seen;
    for (int round = 0; round < 30; ++round) {
        int ready[2];
        // The child writes one byte once it has opened the section.
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordFileService files;
            if (!files.open(section).ok())
                _exit(3);
            (void)!write(ready[1], "r", 1); // opened: the sorts begin
            for (bool up = true;; up = !up)
                (void)sortShortcutFile(files, section, SortKey::Title, up);
        }
        // The parent must close its own write end; otherwise the read would block forever if the
        // child exited without writing.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the sorting process could not open the section";
        close(ready[0]);
        // Three sorts' length converted to microseconds, plus one so the bound is never zero. For
        // example, sortNs = 2,000,000 gives a bound of 6001, so the delay is 0 to 6000 µs.
        usleep(useconds_t(random.bounded(sortNs * 3 / 1000 + 1)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the sorting process ended by itself";

        {
            RecordFileService files;
            // Start-up runs again exactly as after a crash; the checks below require the file to
            // be whole after it.
            ASSERT_EQ(prepareRecordFiles(files, paths, {}), std::nullopt); // the next start
        }
        const QStringList now = titlesOf(section);
        // 0, 1 or 2 names the order found; -1 means a mix of orders or missing records, which
        // fails the round.
        const int which = now == original ? 0 : now == ascending ? 1 : now == descending ? 2 : -1;
        ASSERT_NE(which, -1) << "round " << round << ": " << now.size() << " records in no whole order";
        seen.insert(which);
        // No file matching these names, hidden ones included, may be left behind after start-up.
        const QStringList left = QDir(paths.dataDir()).entryList({QStringLiteral("ls.sjk"), QStringLiteral("*tmp*")},
                                                                 QDir::Files | QDir::Hidden);
        ASSERT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
    // The kills came while the sorts ran, not only before the first.
    EXPECT_GE(seen.size(), 2);
}
