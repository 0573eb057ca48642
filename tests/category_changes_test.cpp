/*
 * Tests for applyCategoryChanges, which renumbers, deletes and adds categories together with their
 * section and shortcut files. DataFolder builds a throwaway data folder of numbered categories and
 * applies a new order through its own RecordFileService. It reads every result back through fresh
 * services, so only what reached disk counts. Each check compares the categories a later start
 * would see, the stored ShownCategory setting and the files left in the folder. The crash test
 * forks a child that is cut off at a chosen step, then runs FileChangeSet::recover before
 * checking.
 */
#include "categories/category_changes.h"
#include "platform/change_journal.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

// Lets gtest print QString values as quoted text in failure messages instead of its default dump
// of the object.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A data folder of `count` categories "c1".."cN"; category k has k sections "c<k>s<m>", each
// with one shortcut "c<k>s<m>x". Nothing stays open: as after a start that showed none of them.
struct DataFolder
{
    // Starts from a first start's folder: the scoped service prepares the record files and is
    // destroyed before anything else opens them. Every file whose name begins with "lb" is then
    // removed, so only the categories made here remain. Category k gets the fields c<k>, &i<k> and
    // k, and ShownCategory is set to count, so a change that renumbers must bring it back to 1.
    void makeCategories(int count)
    {
        {
            RecordFileService first;
            ASSERT_EQ(prepareRecordFiles(first, paths, {{QStringLiteral("/")}}), std::nullopt);
        }
        for (const QString &name : QDir(paths.dataDir()).entryList({QStringLiteral("lb*")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(QDir(paths.dataDir()).filePath(name)));
        RecordFileService setup;
        ASSERT_TRUE(setup.create(paths.categoryFile(), schema::categoryFields()));
        ASSERT_TRUE(setup.open(paths.categoryFile()).ok());
        for (int k = 1; k <= count; ++k) {
            setup.makeCurrent(paths.categoryFile());
            setup.append({QStringLiteral("c%1").arg(k), QStringLiteral("&i%1").arg(k), QString::number(k)});
            ASSERT_TRUE(setup.create(paths.sectionFile(k), schema::sectionFields()));
            ASSERT_TRUE(setup.open(paths.sectionFile(k)).ok());
            for (int m = 1; m <= k; ++m) {
                setup.makeCurrent(paths.sectionFile(k));
                setup.append({QStringLiteral("c%1s%2").arg(k).arg(m), QStringLiteral(">1"), schema::kTrue});
                const QString shortcuts = paths.shortcutFile(k, m);
                ASSERT_TRUE(setup.create(shortcuts, schema::shortcutFields()));
                ASSERT_TRUE(setup.open(shortcuts).ok());
                setup.makeCurrent(shortcuts);
                setup.append({QStringLiteral("c%1s%2x").arg(k).arg(m)});
            }
        }
        // Puts the category, section and shortcut files on disk before the setting is written; the
        // second flush covers what writeSetting wrote through the same service.
        ASSERT_TRUE(setup.flushAll().ok());
        writeSetting(setup, paths, int(Setting::ShownCategory), QString::number(count));
        ASSERT_TRUE(setup.flushAll().ok());
    }

    // What a later start finds: per category its record, its sections and their shortcuts.
    QStringList categories()
    {
        // A new service on each call, so nothing cached in `files` or left from an earlier read
        // can show through.
        RecordFileService fresh;
        QStringList out;
        const QString file = paths.categoryFile();
        if (!fresh.open(file).ok())
            return {QStringLiteral("<unreadable>")};
        fresh.makeCurrent(file);
        const int count = fresh.recordCount();
        for (int n = 1; n <= count; ++n) {
            // Reading the section and shortcut files below makes them current, so the category
            // file is made current again before each goTo.
            fresh.makeCurrent(file);
            fresh.goTo(n);
            QString text = fresh.readField(1) + u'|' + fresh.readField(2) + u'|' + fresh.readField(3) + u':';
            const QString sections = paths.sectionFile(n);
            if (!fresh.open(sections).ok()) {
                out.append(text + QStringLiteral("<no section file>"));
                continue;
            }
            fresh.makeCurrent(sections);
            const int s = fresh.recordCount();
            for (int m = 1; m <= s; ++m) {
                fresh.makeCurrent(sections);
                fresh.goTo(m);
                text += u' ' + fresh.readField(1) + u'=';
                const QString shortcuts = paths.shortcutFile(n, m);
                // A missing or empty shortcut file leaves "<title>=" with nothing after it, so the
                // comparison fails instead of skipping the section.
                if (fresh.open(shortcuts).ok() && fresh.makeCurrent(shortcuts) && fresh.goTo(1))
                    text += fresh.readField(1);
            }
            out.append(text);
        }
        return out;
    }
    QString category(int k) const
    {
        // Expected text of an untouched category k. For example, k = 2 gives "c2|&i2|2: c2s1=c2s1x
        // c2s2=c2s2x", the form categories() reads back.
        QString text = QStringLiteral("c%1|&i%1|%1:").arg(k);
        for (int m = 1; m <= k; ++m)
            text += QStringLiteral(" c%1s%2=c%1s%2x").arg(k).arg(m);
        return text;
    }
    QStringList dataFiles() const
    {
        // Hidden entries are listed too, so parked or temporary files cannot escape the checks.
        QStringList names = QDir(paths.dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    // The manager's rows: a record number, or 0 for a row made in the manager.
    static QList<CategoryRow> rows(const QList<int> &records)
    {
        QList<CategoryRow> r;
        for (int i = 0; i < records.size(); ++i) {
            const int o = records[i];
            // A nonzero record o keeps c<o>, &i<o> and the number o. A 0 at index i becomes
            // 新的类别<i+1> with &folder and the negative number -(i+1). For example, {2, 3, 0} gives
            // rows numbered 2, 3 and -3, and the third comes back as "新的类别3|&folder|0:", with no
            // sections.
            r.append({o ? QStringLiteral("c%1").arg(o) : QStringLiteral("新的类别%1").arg(i + 1),
                      o ? QStringLiteral("&i%1").arg(o) : QStringLiteral("&folder"), o ? o : -(i + 1)});
        }
        return r;
    }
    Status apply(const QList<int> &records)
    {
        // Works through `files`, the same service a test may have left files open in.
        return applyCategoryChanges(files, paths, rows(records));
    }

    QString storedSetting(int record)
    {
        RecordFileService fresh;
        // Field 1 of the given settings record holds the value; any failure to open or reach the
        // record gives "<unreadable>".
        if (!fresh.open(paths.settingsFile()).ok() || !fresh.makeCurrent(paths.settingsFile()) || !fresh.goTo(record))
            return QStringLiteral("<unreadable>");
        return fresh.readField(1);
    }

    QTemporaryDir dir;
    // paths must stay declared after dir, because its initializer reads dir.path().
    DataPaths paths{dir.path()};
    RecordFileService files;
};

// Fixture for tests that need one folder; the table and crash tests build a DataFolder per case
// instead.
class CategoryChangesTest : public ::testing::Test, public DataFolder
{
};

TEST(CategoryChanges, EveryCategoryKeepsItsSectionsAndShortcuts)
{
    const struct
    {
        const char *what;
        QList<int> records;
        QStringList after; // "c<k>" a kept category's content, "new" a new one
    } cases[] = {
        {"third to the top", {3, 1, 2}, {"c3", "c1", "c2"}},
        {"second of three deleted", {1, 3}, {"c1", "c3"}},
        {"first deleted, fourth added", {2, 3, 0}, {"c2", "c3", "new"}},
        {"reversed, one added between", {3, 0, 2, 1}, {"c3", "new", "c2", "c1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so no case sees another's files.
        DataFolder f;
        f.makeCategories(3);
        ASSERT_TRUE(f.apply(c.records).ok());
        QStringList expected;
        for (int i = 0; i < c.after.size(); ++i) {
            if (c.after[i] == QStringLiteral("new"))
                expected.append(QStringLiteral("新的类别%1|&folder|0:").arg(i + 1));
            else
                expected.append(f.category(c.after[i].mid(1).toInt()));
        }
        EXPECT_EQ(f.categories(), expected);
        // Any change that renumbers brings the shown category back to 1.
        EXPECT_EQ(f.storedSetting(int(Setting::ShownCategory)), QStringLiteral("1"));
        // No parked or temporary file, and no file of a category number that is gone.
        for (const QString &name : f.dataFiles()) {
            // Names containing "(s)" or "tmp" count as parked or temporary leftovers.
            EXPECT_FALSE(name.contains(QStringLiteral("(s)")) || name.contains(QStringLiteral("tmp"))) << name.toStdString();
            // With n categories left, a name starting lb<n+1> would be a file of a number that no
            // longer exists; two left means nothing may start with "lb3".
            EXPECT_FALSE(name.startsWith(QStringLiteral("lb%1").arg(c.after.size() + 1))) << name.toStdString();
        }
    }
}

TEST_F(CategoryChangesTest, NothingMovesWhenNoRowChangedItsNumber)
{
    makeCategories(3);
    const QStringList before = dataFiles();
    // The same order as stored leaves every file name as it was, and the shown setting stays at
    // the 3 that makeCategories wrote.
    ASSERT_TRUE(apply({1, 2, 3}).ok());
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(storedSetting(int(Setting::ShownCategory)), QStringLiteral("3"));
}

TEST_F(CategoryChangesTest, FilesOpenBeforeTheChangeAreReadAfreshAfterIt)
{
    makeCategories(3);
    // As after showing category 1: its files are open, one with a change not yet flushed.
    ASSERT_TRUE(files.open(paths.sectionFile(1)).ok());
    ASSERT_TRUE(files.open(paths.shortcutFile(1, 1)).ok());
    files.makeCurrent(paths.shortcutFile(1, 1));
    files.goTo(1);
    // The remark is written but not flushed, so only the change itself can carry it to disk.
    files.writeField(ShortcutRemark, QStringLiteral("kept"));

    // Category 3 becomes 1 and old category 1 becomes 2. Shortcut file (1,1) must now be read
    // afresh as c3s1x, and the unflushed remark must have travelled with old category 1 to (2,1).
    ASSERT_TRUE(apply({3, 1, 2}).ok());
    ASSERT_TRUE(files.open(paths.shortcutFile(1, 1)).ok());
    files.makeCurrent(paths.shortcutFile(1, 1));
    files.goTo(1);
    EXPECT_EQ(files.readField(ShortcutTitle), QStringLiteral("c3s1x"));
    ASSERT_TRUE(files.open(paths.shortcutFile(2, 1)).ok());
    files.makeCurrent(paths.shortcutFile(2, 1));
    files.goTo(1);
    EXPECT_EQ(files.readField(ShortcutRemark), QStringLiteral("kept"));
}

TEST_F(CategoryChangesTest, FourteenCategoriesTheLastMovedToTheTop)
{
    makeCategories(14);
    // Order 14, 1, 2, ..., 13: every one of the fourteen categories changes its number.
    QList<int> order{14};
    for (int k = 1; k <= 13; ++k)
        order.append(k);
    ASSERT_TRUE(apply(order).ok());
    QStringList expected;
    for (const int k : order)
        expected.append(category(k));
    EXPECT_EQ(categories(), expected);
}

TEST_F(CategoryChangesTest, AFileThatCannotBeReadStopsTheWholeChange)
{
    makeCategories(3);
    {
        QFile damaged(paths.shortcutFile(2, 1));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwrites shortcut file (2,1) with bytes that are no record file.
        damaged.write("not a record file");
    }
    const QStringList before = categories(), files0 = dataFiles();
    const Status done = apply({1, 3}); // deleting category 2 would throw the damaged file away
    EXPECT_FALSE(done.ok());
    EXPECT_FALSE(done.message().isEmpty());
    // The failed change must leave the categories, the file names and the setting as they were.
    EXPECT_EQ(categories(), before);
    EXPECT_EQ(dataFiles(), files0);
    EXPECT_EQ(storedSetting(int(Setting::ShownCategory)), QStringLiteral("3"));
}

// The program cut off at every step while it moves category 3 to the top and deletes category
// 2: the next start finds the old categories or the new ones, each whole, and nothing parked.
TEST(CategoryChanges, ACrashAtAnyStepLeavesTheOldOrTheNewCategories)
{
    // The crash point handed to the child rises until a child gets through the whole change.
    int step = 1;
    for (;; ++step) {
        DataFolder f;
        f.makeCategories(3);
        const QStringList before = f.categories();
        const pid_t child = ::fork();
        if (child == 0) {
            qputenv("KANDRELO_CHANGE_CRASH_STEP", QByteArray::number(step));
            // std::_Exit skips destructors, so the child's copy of the QTemporaryDir does not
            // remove the folder the parent still checks.
            std::_Exit(f.apply({3, 1}).ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Only two endings are accepted: the crash exit code when the change was cut off at this
        // step, or 0 when it finished before reaching it; an exit of 1 would mean apply itself
        // failed.
        ASSERT_TRUE(exit == platform::kChangeCrashExitCode || exit == 0) << "exit " << exit << " at step " << step;
        // Recovery runs as at a next start, before anything reads the folder.
        ASSERT_TRUE(FileChangeSet::recover(f.paths.dataDir()).ok());
        const QStringList after = f.categories(), wanted{f.category(3), f.category(1)};
        EXPECT_TRUE(after == before || after == wanted) << "step " << step;
        // The shown category is part of the change: the first of the old ones or of the new ones.
        EXPECT_EQ(f.storedSetting(int(Setting::ShownCategory)), after == before ? QStringLiteral("3") : QStringLiteral("1"))
            << "step " << step;
        // The temporary folder may hold only the entry "sjk", so nothing parked beside it survives
        // recovery.
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("sjk")}));
        if (exit == 0)
            break;
    }
    // The loop stops at the first step the change never reaches, so step > 3 means at least three
    // crash points were tried.
    EXPECT_GT(step, 3);
}

} // namespace
