/*
 * Checks the launch counts: how a count fades with age, how addresses are ordered by weight, and
 * how LaunchCounts keeps its counts in a usage file beside the shortcut files. Each fixture test
 * gets its own temporary data folder. Counts go through m_counts, which shares m_files with the
 * test, and are read back through a fresh RecordFileService and LaunchCounts, so only what reached
 * the file is seen. Problems arrive through a callback that collects messages in m_told, so a test
 * can check how often the user was told. The last suite repeats the save on several kinds of file
 * system.
 */
#include "store/launch_counts.h"

#include "data_folder.h"
#include "test_disk.h"

#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"
#include "store/records_json.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// One day in milliseconds, the unit of every time passed to count and counts.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
// A fixed start time, so every age in these tests is an exact multiple of kDay.
constexpr qint64 kStart = 1'800'000'000'000; // some day in 2027

// The count halves every 30 days: count × 2^(−age / 30 days). For example, 4 counted 60 days ago
// gives 4 × 1/4 = 1, and 2 counted 15 days ago gives 2 × 2^−0.5 = √2.
TEST(DecayedCount, HalvesInAMonthAndNeverGrows)
{
    const struct
    {
        double count;
        qint64 age;
        double expected;
    } cases[] = {
        {1, 0, 1},         {1, 30 * kDay, 0.5}, {4, 60 * kDay, 1}, {2, 15 * kDay, std::sqrt(2.0)},
        {3, -5 * kDay, 3}, // counted "later" than now: a clock set back takes nothing and adds
                           // nothing
    };
    // The tolerance of 1e-9 absorbs rounding in the power, and the streamed count and age name the
    // failing case.
    for (const auto &c : cases)
        EXPECT_NEAR(decayedCount(c.count, kStart, kStart + c.age), c.expected, 1e-9)
            << c.count << " " << c.age;
}

// orderByWeight returns indices, heaviest weight first, and equal weights keep their input order.
// For {0, 2, 0, 2, 5} that gives index 4 (weight 5), then 1 and 3 (both 2, in order), then 0 and 2
// (both 0).
TEST(OrderByWeight, PutsTheHeaviestFirstAndKeepsTiesInOrder)
{
    // An empty list of weights gives an empty order.
    EXPECT_EQ(orderByWeight({}), QList<int>{});
    EXPECT_EQ(orderByWeight({0, 2, 0, 2, 5}), QList<int>({4, 1, 3, 0, 2}));
    EXPECT_EQ(orderByWeight({1, 1, 1}), QList<int>({0, 1, 2}));
}

// Members are built in declaration order, so m_dir exists before m_paths uses it. m_counts is
// built last, over m_files, m_paths and m_told, and is destroyed first.
class LaunchCountsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT ends the test here if the temporary folder or the data folder could not be made,
        // so no test writes elsewhere.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(makeDataFolder(m_paths));
    }

    // The counts as a later start reads them.
    QHash<QString, double> countsAfterRestart(qint64 now)
    {
        RecordFileService files;
        // A new service and a new LaunchCounts hold nothing in memory, so the result comes from
        // the usage file alone. Its messages still land in m_told.
        LaunchCounts counts(files, m_paths,
                            [this](const QString &message) { m_told.append(message); });
        return counts.counts(now);
    }
    // The number of records in the usage file as a separate service reads it, or -1 when the file
    // cannot be opened or made current.
    int storedRecords()
    {
        RecordFileService files;
        if (!files.open(m_paths.usageFile()).ok() || !files.makeCurrent(m_paths.usageFile()))
            return -1;
        return files.recordCount();
    }

    QTemporaryDir m_dir;
    DataPaths m_paths{m_dir.filePath(QStringLiteral("Kandrelo"))};
    RecordFileService m_files;
    QStringList m_told;
    LaunchCounts m_counts{m_files, m_paths,
                          [this](const QString &message) { m_told.append(message); }};
};

TEST_F(LaunchCountsTest, LaunchesAreKeptAcrossStartsAndFadeByTheMonth)
{
    // Nothing counted yet: no file is made by asking.
    EXPECT_TRUE(m_counts.counts(kStart).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_paths.usageFile()));

    // There are two launches of one address, 30 days apart, and one of another. The non-ASCII
    // address checks that such text is stored and read back.
    m_counts.count(QStringLiteral("/usr/bin/gedit"), kStart);
    m_counts.count(QStringLiteral("/usr/bin/gedit"), kStart + 30 * kDay);
    m_counts.count(QStringLiteral("https://例子.中国/"), kStart + 30 * kDay);
    // The usage file is named like the other data files, which isDataFileName accepts.
    EXPECT_TRUE(isDataFileName(QFileInfo(m_paths.usageFile()).fileName()));

    // Read 30 days after the first launch, the repeated address counts 1 × 0.5 + 1 = 1.5.
    const auto now = countsAfterRestart(kStart + 30 * kDay);
    EXPECT_NEAR(now.value(QStringLiteral("/usr/bin/gedit")), 1.5,
                1e-9); // half of the first, all of the second
    EXPECT_NEAR(now.value(QStringLiteral("https://例子.中国/")), 1, 1e-9);
    const auto later = countsAfterRestart(kStart + 60 * kDay);
    // Another 30 days halve that: 1.5 × 0.5 = 0.75.
    EXPECT_NEAR(later.value(QStringLiteral("/usr/bin/gedit")), 0.75, 1e-9);
    // The file holds one record per address, not one per launch.
    EXPECT_EQ(storedRecords(), 2);
    EXPECT_TRUE(m_told.isEmpty()) << m_told.join(u'\n').toStdString();
    // The file the shortcuts were read from is still the current one after counting.
    ASSERT_TRUE(m_files.open(m_paths.shortcutFile(1, 1)).ok());
    // This puts the shared service on record 2 of a shortcut file, where a caller might be when it
    // counts a launch. Counting must hand that position back unchanged.
    m_files.makeCurrent(m_paths.shortcutFile(1, 1));
    m_files.goTo(2);
    m_counts.count(QStringLiteral("/usr/bin/gedit"), kStart + 61 * kDay);
    EXPECT_EQ(m_files.currentPath(), m_paths.shortcutFile(1, 1));
    EXPECT_EQ(m_files.recordNumber(), 2);
}

TEST_F(LaunchCountsTest, CountsThatFadedAwayAreForgotten)
{
    m_counts.count(QStringLiteral("old"), kStart);
    m_counts.count(QStringLiteral("kept"), kStart + 100 * kDay);
    // Seven months on, "old" is below a hundredth: forgotten at the next launch.
    m_counts.count(QStringLiteral("new"), kStart + 210 * kDay);
    // After 210 days the launch at kStart is worth 2^−7 = 1/128, under a hundredth. The launch at
    // day 100 is 110 days old, worth 2^(−110/30), about 0.08, so it stays.
    const auto counts = countsAfterRestart(kStart + 210 * kDay);
    EXPECT_FALSE(counts.contains(QStringLiteral("old")));
    EXPECT_TRUE(counts.contains(QStringLiteral("kept")));
    // Only "kept" and "new" remain in the file, so the faded record was dropped when "new" was
    // written.
    EXPECT_EQ(storedRecords(), 2);
}

TEST_F(LaunchCountsTest, AnUnreadableFileIsKeptAndTheLaunchesOfTheRunStillCount)
{
    // Bytes that cannot be read as a usage file.
    const QByteArray damaged("KDRL this is no usage file");
    ASSERT_TRUE(writeFile(m_paths.usageFile(), damaged));
    m_counts.count(QStringLiteral("a"), kStart);
    m_counts.count(QStringLiteral("a"), kStart);
    m_counts.count(QStringLiteral("b"), kStart);
    // Told once, with the file and what to do; the file is as it was.
    ASSERT_EQ(m_told.size(), 1);
    EXPECT_TRUE(m_told[0].contains(QDir::toNativeSeparators(m_paths.usageFile())))
        << m_told[0].toStdString();
    EXPECT_TRUE(m_told[0].contains(QStringLiteral("移出数据文件夹"))) << m_told[0].toStdString();
    // The damaged file is left byte for byte, so nothing in it is overwritten.
    EXPECT_EQ(fileBytes(m_paths.usageFile()), damaged);
    // The counts of this run live in memory, 2 for a and 1 for b, and reading them tells the user
    // nothing further.
    const auto counts = m_counts.counts(kStart);
    EXPECT_NEAR(counts.value(QStringLiteral("a")), 2, 1e-9);
    EXPECT_NEAR(counts.value(QStringLiteral("b")), 1, 1e-9);
    EXPECT_EQ(m_told.size(), 1);
}

TEST_F(LaunchCountsTest, CountsWrittenByHandThatAreNoNumbersCountNothing)
{
    // A usage file written directly, with rows of address, count and time.
    RecordFileService files;
    ASSERT_TRUE(files.create(m_paths.usageFile(), schema::usageFields(),
                             {{"a", "nan", QString::number(kStart)},
                              {"b", "-4", QString::number(kStart)},
                              {"c", "zwei", "gestern"},
                              {"d", "2", QString::number(kStart)}}));
    const auto counts = m_counts.counts(kStart);
    // A count that is no number, a negative count, or one with an unreadable time counts 0. The
    // readable row beside them still counts 2.
    for (const char *address : {"a", "b", "c"})
        EXPECT_EQ(counts.value(QString::fromUtf8(address)), 0) << address;
    EXPECT_NEAR(counts.value(QStringLiteral("d")), 2, 1e-9);
}

TEST_F(LaunchCountsTest, TheCountsTravelWithBackupsAndExports)
{
    m_counts.count(QStringLiteral("/usr/bin/gedit"), kStart);
    RecordFileService files;
    // collectBackup returns either a DataBackup or a failure, and the usage file must be among its
    // data files.
    auto collected = collectBackup(files, m_paths);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(collected));
    QStringList names;
    for (const DataBackup::Entry &entry : std::get<DataBackup>(collected).dataFiles)
        names.append(entry.name);
    EXPECT_TRUE(names.contains(QStringLiteral("sypl.sjk"))) << names.join(u' ').toStdString();

    // The JSON export names the usage file and holds its addresses.
    auto exported = exportRecords(m_paths.dataDir(), files);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(exported));
    const QByteArray json = std::get<QByteArray>(exported);
    EXPECT_TRUE(json.contains("\"sypl.sjk\"")) << json.constData();
    EXPECT_TRUE(json.contains("/usr/bin/gedit"));
    // Last in the listing, after every shortcut file.
    EXPECT_GT(json.indexOf("\"sypl.sjk\""), json.indexOf("\"lb3lm1sj.sjk\""));

    // A restore of a backup made before anything was counted takes the counts back too.
    m_counts.count(QStringLiteral("/usr/bin/vim"), kStart);
    // The backup was collected after the first count and before the second, so the restore brings
    // back the first and drops the second.
    auto restored = restoreBackup(std::get<DataBackup>(collected), files, m_paths);
    ASSERT_TRUE(std::holds_alternative<RestoreOutcome>(restored))
        << std::get<Status>(restored).message().toStdString();
    const auto counts = countsAfterRestart(kStart);
    EXPECT_TRUE(counts.contains(QStringLiteral("/usr/bin/gedit")));
    EXPECT_FALSE(counts.contains(QStringLiteral("/usr/bin/vim")));
}

// A data folder that cannot be written: the file cannot be made, the user is told once, and
// the counts of the run are kept in memory.
TEST_F(LaunchCountsTest, AFolderThatCannotBeWrittenLosesNothingSilently)
{
    // Root ignores the missing write permission, so the test could not see a failure.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // The folder becomes read-and-enter only, so no file can be made in it.
    ASSERT_TRUE(QFile::setPermissions(m_paths.dataDir(), QFile::ReadOwner | QFile::ExeOwner));
    m_counts.count(QStringLiteral("a"), kStart);
    m_counts.count(QStringLiteral("a"), kStart);
    // Write permission is given back before the checks, so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(m_paths.dataDir(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both failed saves tell the user only once, and the two launches still count 2 in memory.
    EXPECT_EQ(m_told.size(), 1);
    EXPECT_NEAR(m_counts.counts(kStart).value(QStringLiteral("a")), 2, 1e-9);
}

// The file is saved by the store's one atomic save, which needs no hard links: it holds on the
// file systems of USB sticks, and leaves nothing beside it.
class LaunchCountsOnDisk : public testing::TestWithParam<TestDisk::Kind>
{
};

// TestDisk provides a folder on the given kind of file system, or a reason to skip.
TEST_P(LaunchCountsOnDisk, CountsAreSavedWhole)
{
    TestDisk disk(GetParam());
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << "skipped: " << disk.skipReason().toStdString();
    const DataPaths paths(disk.path() + QStringLiteral("/Kandrelo"));
    {
        // Only ASCII names: FAT32 through fusefat takes no others.
        RecordFileService files;
        // prepareRecordFiles returns nothing on success. It fills the data folder before the first
        // listing is taken.
        ASSERT_EQ(prepareRecordFiles(files, paths, {{QStringLiteral("/")}}), std::nullopt);
    }
    // Every file is listed, hidden ones included, so a leftover temporary file from a save would
    // show up.
    const QStringList before = QDir(paths.dataDir()).entryList(QDir::Files | QDir::Hidden);
    {
        RecordFileService files;
        QStringList told;
        LaunchCounts counts(files, paths, [&](const QString &message) { told.append(message); });
        // Four saves run in one go, and the user must not be told of any problem.
        for (int i = 0; i < 3; ++i)
            counts.count(QStringLiteral("/usr/bin/gedit"), kStart);
        counts.count(QStringLiteral("/usr/bin/vim"), kStart);
        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    }
    RecordFileService files;
    // A new service and LaunchCounts read only what was saved.
    LaunchCounts counts(files, paths, {});
    const auto read = counts.counts(kStart);
    EXPECT_NEAR(read.value(QStringLiteral("/usr/bin/gedit")), 3, 1e-9);
    EXPECT_NEAR(read.value(QStringLiteral("/usr/bin/vim")), 1, 1e-9);
    // Once the usage file is removed from it, the listing must equal the one taken before, so the
    // saves left no other file.
    QStringList after = QDir(paths.dataDir()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(after.removeOne(QStringLiteral("sypl.sjk")));
    after.sort();
    QStringList expected = before;
    expected.sort();
    EXPECT_EQ(after, expected);
}

// Each kind of file system gets its own test, named by TestDisk::name.
INSTANTIATE_TEST_SUITE_P(Disks, LaunchCountsOnDisk,
                         testing::Values(TestDisk::Native, TestDisk::ExFat, TestDisk::Fat32,
                                         TestDisk::Ntfs),
                         [](const auto &info) { return std::string(TestDisk::name(info.param)); });

} // namespace
