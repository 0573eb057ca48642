/*
 * Tests prepareRecordFiles, which creates the data folder and its default record files on a first
 * start and leaves existing data alone on later starts. A DataPaths rooted in a temporary folder
 * names every file. table and fieldNames read files back through a fresh RecordFileService, while
 * contents compares raw bytes. prepareRecordFiles returns std::nullopt on success and an error
 * text otherwise, and the drive list passed in fills the first shortcut file of the second
 * category. The kill test forks children and kills them at spread-out moments, and the next start
 * must finish the defaults.
 */
#include "store/data_paths.h"
#include "store/first_start.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Raw bytes of a file, or an empty array when it cannot be opened, so here a missing file compares
// equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every record of a file, fields joined with '|', records with '\n'.
QString table(const QString &path)
{
    RecordFileService files;
    // "<unreadable>" stays distinct from the empty string that a file with no records gives.
    if (!files.open(path).ok())
        return QStringLiteral("<unreadable>");
    files.makeCurrent(path);
    QStringList records;
    for (bool more = files.goFirst(); more; more = files.skip()) {
        QStringList fields;
        for (int f = 1; f <= files.fieldCount(); ++f)
            fields.append(files.readField(f));
        records.append(fields.join(u'|'));
    }
    return records.join(u'\n');
}

// Field names, numbered from 1 like readField, joined with '|'.
QString fieldNames(const QString &path)
{
    RecordFileService files;
    (void)files.open(path);
    files.makeCurrent(path);
    QStringList names;
    for (int f = 1; f <= files.fieldCount(); ++f)
        names.append(files.fieldName(f));
    return names.join(u'|');
}

class FirstStartTest : public ::testing::Test
{
protected:
    // By default two drives are passed, so the drive section gets two records; {drives} builds the
    // third argument from the list.
    std::optional<QString> prepare(const QStringList &drives = {QStringLiteral("/"), QStringLiteral("/media/usb")})
    {
        RecordFileService files;
        return prepareRecordFiles(files, m_paths, {drives});
    }
    QStringList dataFiles() const { return QDir(m_paths.dataDir()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    DataPaths m_paths{m_dir.path()};
};

TEST_F(FirstStartTest, AnEmptyFolderGetsTheDefaultData)
{
    ASSERT_EQ(prepare(), std::nullopt);
    // Eight files, sorted by name: the settings file, the category file, three section files and
    // three shortcut files.
    EXPECT_EQ(dataFiles(), (QStringList{"bcsj.sjk", "lb1lm1sj.sjk", "lb1lmzl.sjk", "lb2lm1sj.sjk", "lb2lmzl.sjk",
                                        "lb3lm1sj.sjk", "lb3lmzl.sjk", "lbzl.sjk"}));

    const struct
    {
        QString file;
        QString fields;
        QString records;
    } expected[] = {
        {m_paths.settingsFile(), "窗口数据", "260\n500\n1\n0\n16711680\n50\n50\n\n1\n假\nCtrl+Alt+Space\n假"},
        {m_paths.categoryFile(), "类别名称|类别图标地址|上一次选中的栏目",
         "我的程序|&desk|1\n我的文件夹|&MyDocument|1\n网址|&inetcpl|1"},
        {m_paths.sectionFile(1), "栏目标题|特定视图|允许横排|特定背景|栏目密码", "常用软件|>3|真||"},
        {m_paths.sectionFile(2), "栏目标题|特定视图|允许横排|特定背景|栏目密码", "文件夹|>3|真||"},
        {m_paths.sectionFile(3), "栏目标题|特定视图|允许横排|特定背景|栏目密码", "网址|>3|真||"},
        {m_paths.shortcutFile(1, 1), "标题|地址|图标|颜色|备注|热键|计划任务|参数|运行后最小化",
         "我的电脑|Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}|Explorer.exe|255|我的电脑||||假\n"
         "我的文档|Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}|#MyDocument32|0|我的文档||||假\n"
         "回收站|Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}|#Recycle|0|回收站||||假"},
        {m_paths.shortcutFile(2, 1), "标题|地址|图标|颜色|备注|热键|计划任务|参数|运行后最小化",
         "本地磁盘(/)|/|/|0|||||假\n本地磁盘(/media/usb)|/media/usb|/media/usb|0|||||假"},
        {m_paths.shortcutFile(3, 1), "标题|地址|图标|颜色|备注|热键|计划任务|参数|运行后最小化",
         "百度|https://www.baidu.com/|#url|0|百度||||假"},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.file.toStdString());
        EXPECT_EQ(fieldNames(e.file), e.fields);
        EXPECT_EQ(table(e.file), e.records);
    }
}

TEST_F(FirstStartTest, NoDrivesLeavesTheDriveSectionEmpty)
{
    // An empty drive list still creates the drive shortcut file, only with no records.
    ASSERT_EQ(prepare({}), std::nullopt);
    EXPECT_EQ(table(m_paths.shortcutFile(2, 1)), QString());
}

TEST_F(FirstStartTest, ALaterStartChangesNothing)
{
    ASSERT_EQ(prepare(), std::nullopt);
    QList<QByteArray> before;
    for (const QString &f : dataFiles())
        before.append(contents(m_paths.dataDir() + u'/' + f));
    // The second start passes a different drive, so identical bytes show that existing data is not
    // rewritten.
    ASSERT_EQ(prepare({QStringLiteral("/other")}), std::nullopt);
    QList<QByteArray> after;
    for (const QString &f : dataFiles())
        after.append(contents(m_paths.dataDir() + u'/' + f));
    EXPECT_EQ(before, after);
}

TEST_F(FirstStartTest, LeftoversOfInterruptedSavesAreRemoved)
{
    ASSERT_EQ(prepare(), std::nullopt);
    // A name of the form file.sjk.tmp- plus a suffix, as an interrupted save would leave it.
    const QString leftover = m_paths.dataDir() + QStringLiteral("/lbzl.sjk.tmp-Ab12Cd");
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_FALSE(QFile::exists(leftover));
    // Only the eight data files remain.
    EXPECT_EQ(dataFiles().size(), 8);
}

// The default tables, all files together, as a start that finished reads them.
QString defaultData(const DataPaths &paths)
{
    QStringList tables;
    // Each file contributes its name and its table in name order, so one comparison covers both
    // the set of files and their contents.
    for (const QString &name : QDir(paths.dataDir()).entryList(QDir::Files, QDir::Name))
        tables.append(name + u'\n' + table(paths.dataDir() + u'/' + name));
    return tables.join(QStringLiteral("\n\n"));
}

TEST_F(FirstStartTest, AFirstStartKilledAtAnyMomentIsFinishedByTheNextStart)
{
    ASSERT_EQ(prepare(), std::nullopt);
    const QString complete = defaultData(m_paths);
    ASSERT_TRUE(QDir(m_paths.dataDir()).removeRecursively());

    // How long an uninterrupted first start takes here; the kills are spread over it.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(prepare(), std::nullopt);
    // Elapsed time in microseconds, at least 1000, so the kill delays of i/30 of it range from 0
    // to just under a full run.
    const qint64 fullRun = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);

    constexpr int kKills = 30;
    int interrupted = 0;
    for (int i = 0; i < kKills; ++i) {
        ASSERT_TRUE(QDir(m_paths.dataDir()).removeRecursively());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordFileService files;
            // The child exits 1 when prepareRecordFiles returns an error, which the parent's check
            // for exit status 0 catches.
            _exit(prepareRecordFiles(files, m_paths, {{QStringLiteral("/"), QStringLiteral("/media/usb")}}) ? 1 : 0);
        }
        // Kill i waits fullRun*i/30 µs; e.g. with fullRun 3000, kill 10 waits 1000 µs, and kill 0
        // comes at once.
        std::this_thread::sleep_for(std::chrono::microseconds(fullRun * i / kKills));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that finished before the kill is not counted; at least one must have been
        // interrupted for the test to mean anything.
        if (WIFSIGNALED(status))
            ++interrupted;
        else
            ASSERT_EQ(WEXITSTATUS(status), 0);

        SCOPED_TRACE(testing::Message() << "killed after " << fullRun * i / kKills << " µs");
        // All or nothing: the category file only ever stands beside the complete defaults.
        if (QFile::exists(m_paths.categoryFile())) {
            QDir data(m_paths.dataDir());
            for (const QString &name : data.entryList(QDir::Files))
                if (name.contains(QStringLiteral(".tmp-")))
                    data.remove(name);
            EXPECT_EQ(defaultData(m_paths), complete);
        }
        // Whatever the kill left, the next start must complete the defaults.
        ASSERT_EQ(prepare(), std::nullopt);
        EXPECT_EQ(defaultData(m_paths), complete);
    }
    EXPECT_GT(interrupted, 0);
}

TEST_F(FirstStartTest, AnEmptyCategoryFileAloneIsAFirstStartToFinish)
{
    // What an interrupted first start of an earlier version left: the category file, empty.
    {
        RecordFileService files;
        // The run with no drives produces the reference contents that the later run with no drives
        // must match.
        ASSERT_EQ(prepareRecordFiles(files, m_paths, {}), std::nullopt);
    }
    const QString complete = defaultData(m_paths);
    // Everything but bcsj.sjk is removed, then the category file is created empty beside it.
    for (const QString &name : dataFiles())
        if (name != QStringLiteral("bcsj.sjk"))
            QFile::remove(m_paths.dataDir() + u'/' + name);
    {
        RecordFileService files;
        ASSERT_TRUE(files.create(m_paths.categoryFile(), schema::categoryFields()));
    }
    {
        RecordFileService files;
        ASSERT_EQ(prepareRecordFiles(files, m_paths, {}), std::nullopt);
    }
    EXPECT_EQ(defaultData(m_paths), complete);

    // With a section file beside it, an empty category file is the user's and stays.
    {
        RecordFileService files;
        // The section files from the finished start are still present, so this empty category file
        // must survive the next prepare byte for byte.
        ASSERT_TRUE(files.create(m_paths.categoryFile(), schema::categoryFields()));
    }
    const QByteArray categories = contents(m_paths.categoryFile());
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(contents(m_paths.categoryFile()), categories);
}

TEST_F(FirstStartTest, AMissingSettingsFileAloneIsRecreated)
{
    ASSERT_EQ(prepare(), std::nullopt);
    {
        RecordFileService files;
        ASSERT_TRUE(files.open(m_paths.categoryFile()).ok());
        files.makeCurrent(m_paths.categoryFile());
        // The added category makes the category file differ from its defaults, so a rewrite would
        // show.
        files.append({QStringLiteral("新类别"), QStringLiteral("&folder"), QStringLiteral("1")});
    }
    const QByteArray categories = contents(m_paths.categoryFile());
    // Only the settings file is missing; it comes back with its defaults while the category file
    // keeps its added record.
    ASSERT_TRUE(QFile::remove(m_paths.settingsFile()));
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(table(m_paths.settingsFile()), QStringLiteral("260\n500\n1\n0\n16711680\n50\n50\n\n1\n假\nCtrl+Alt+Space\n假"));
    EXPECT_EQ(contents(m_paths.categoryFile()), categories);
}

TEST_F(FirstStartTest, AMissingCategoryFileWritesTheDefaultsAgain)
{
    ASSERT_EQ(prepare(), std::nullopt);
    {
        RecordFileService files;
        ASSERT_TRUE(files.open(m_paths.sectionFile(1)).ok());
        files.makeCurrent(m_paths.sectionFile(1));
        // This extra section record would be lost if the defaults were written again.
        files.append({QStringLiteral("第二栏")});
    }
    ASSERT_TRUE(QFile::remove(m_paths.categoryFile()));
    ASSERT_EQ(prepare(), std::nullopt);
    // Without a category file the defaults are written again: three category records (two
    // newlines), and section 1 is back to its single default record.
    EXPECT_EQ(table(m_paths.categoryFile()).count(u'\n'), 2);
    EXPECT_EQ(table(m_paths.sectionFile(1)), QStringLiteral("常用软件|>3|真||"));
}

TEST_F(FirstStartTest, ADataFolderThatCannotBeMadeEndsWithTheSettingsFailure)
{
    // A plain file where the data folder should be makes the folder impossible to create.
    QFile blocker(m_paths.dataDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(prepare(), QStringLiteral("错误:bcsj,创建数据库失败!,请检查是否程序文件夹错误"));
}

TEST_F(FirstStartTest, AReadOnlyProgramFolderEndsWithTheSettingsFailure)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root; the blocked-folder case covers it";
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(prepare(), QStringLiteral("错误:bcsj,创建数据库失败!,请检查是否程序文件夹错误"));
    // Write permission is restored so the temporary folder can be removed.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FirstStartTest, AnUnreadableSectionFileIsNotReplaced)
{
    ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
    QFile damaged(m_paths.sectionFile(1));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Bytes that start like a record file but are not one.
    damaged.write("KDRL and then nothing useful");
    damaged.close();
    // prepare names the section file in its error and leaves its bytes untouched instead of
    // writing defaults over it.
    EXPECT_EQ(prepare(), QStringLiteral("错误:lb1lmzl,创建数据库失败!,请检查是否程序文件夹错误"));
    EXPECT_EQ(contents(m_paths.sectionFile(1)), QByteArray("KDRL and then nothing useful"));
}

} // namespace
