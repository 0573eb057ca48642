/*
 * Tests the data backup: collectBackup gathers a data folder into a DataBackup, writeBackup seals
 * it into one file, readBackup opens and checks that file, and restoreBackup replaces a folder's
 * data with it. The fixture puts the data folder in a temporary directory and writes the backup
 * file beside it. Its read and message helpers turn a failed read into its Status text. The tests
 * cover a restore round trip in which the replaced data is kept as a further backup, and a restore
 * into an empty folder. They also check that damaged, foreign, incomplete or wrongly named
 * backups, a backup under another password, and a folder holding a file that cannot be read are
 * all refused with the data left as it was.
 */
#include "store/data_backup.h"

#include "data_folder.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

class DataBackupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The tests rely on this folder holding three categories, an icon 导入的.ico and a 说明.txt
        // that is not a record file.
        ASSERT_TRUE(makeDataFolder(m_paths));
    }

    // A backup of the folder as it is now, written to backup.kbak beside the program folder.
    QString backUp()
    {
        RecordFileService files;
        auto collected = collectBackup(files, m_paths);
        // EXPECT rather than ASSERT, since gtest's fatal asserts only work in functions returning
        // void; a failed collect gives an empty path instead.
        EXPECT_TRUE(std::holds_alternative<DataBackup>(collected));
        if (!std::holds_alternative<DataBackup>(collected))
            return {};
        EXPECT_TRUE(writeBackup(std::get<DataBackup>(collected), m_backup, files).ok());
        return m_backup;
    }

    std::variant<DataBackup, Status> read(const QString &file)
    {
        RecordFileService files;
        return readBackup(file, files);
    }

    QString message(const std::variant<DataBackup, Status> &read)
    {
        const Status *failure = std::get_if<Status>(&read);
        // "<read>" marks a read that worked, so a test that expects a refusal fails with a
        // readable message.
        return failure ? failure->message() : QStringLiteral("<read>");
    }

    QTemporaryDir m_dir;
    // The data folder is one level down, so the backup and any kept backup sit beside it in the
    // same temporary directory.
    DataPaths m_paths{m_dir.filePath(QStringLiteral("Kandrelo"))};
    QString m_backup = m_dir.filePath(QStringLiteral("backup.kbak"));
};

TEST_F(DataBackupTest, RestoreBringsBackEveryRecordAndIconAndKeepsTheReplacedData)
{
    const auto before = allRecords(m_paths.dataDir());
    const QByteArray icon = fileBytes(m_paths.categoryIconDir() + QStringLiteral("/导入的.ico"));
    backUp();

    // The data changes and an icon is lost after the backup.
    RecordFileService files;
    // A shortcut file made after the backup: the restore must delete it, which the check below
    // confirms.
    ASSERT_TRUE(files.create(m_paths.shortcutFile(9, 9), schema::shortcutFields(), {{QStringLiteral("后来的")}}));
    ASSERT_TRUE(files.open(m_paths.categoryFile()).ok());
    files.makeCurrent(m_paths.categoryFile());
    files.goTo(1);
    ASSERT_TRUE(files.writeField(CategoryName, QStringLiteral("改过的")));
    ASSERT_TRUE(files.flushAll().ok());
    ASSERT_TRUE(QFile::remove(m_paths.categoryIconDir() + QStringLiteral("/导入的.ico")));
    const auto changed = allRecords(m_paths.dataDir());

    auto backup = read(m_backup);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(backup)) << message(backup).toStdString();
    const DataBackup::Summary &summary = std::get<DataBackup>(backup).summary;
    QStringList categories;
    // The summary's category names must match the first field of each record in the category file,
    // lbzl.sjk, in order.
    for (const QStringList &record : before.value(QStringLiteral("lbzl.sjk")))
        categories.append(record.value(0));
    EXPECT_EQ(summary.categories, categories);
    EXPECT_EQ(categories.size(), 3);
    // shortcutCount must equal the number of records in all files named lb…sj.sjk as they were at
    // backup time.
    EXPECT_EQ(summary.shortcutCount, [&] {
        int n = 0;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key().startsWith(QStringLiteral("lb")) && it.key().endsWith(QStringLiteral("sj.sjk")))
                n += int(it.value().size());
        return n;
    }());
    // The backup's time is in UTC and must be within a minute of now.
    EXPECT_LE(qAbs(summary.made.secsTo(QDateTime::currentDateTimeUtc())), 60);

    // Restored through the launcher's own service, whose open files must not outlive the change.
    // A file not saved since the backup is left as it is (the same file, not a copy).
    const auto inode = [](const QString &path) {
        // Compares inode numbers: a file that has not changed since the backup keeps its inode,
        // which shows the restore left it in place instead of writing it again.
        struct stat st{};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t untouched = inode(m_paths.shortcutFile(2, 1));
    // files still has the category file open from the change above; the restore goes through that
    // service.
    auto restored = restoreBackup(std::get<DataBackup>(backup), files, m_paths);
    ASSERT_TRUE(std::holds_alternative<RestoreOutcome>(restored)) << std::get<Status>(restored).message().toStdString();
    EXPECT_EQ(allRecords(m_paths.dataDir()), before);
    EXPECT_EQ(inode(m_paths.shortcutFile(2, 1)), untouched);
    EXPECT_FALSE(QFile::exists(m_paths.shortcutFile(9, 9)));
    EXPECT_EQ(fileBytes(m_paths.categoryIconDir() + QStringLiteral("/导入的.ico")), icon);
    // A file in the data folder that is not a record file is left alone by the restore.
    EXPECT_EQ(fileBytes(m_paths.dataDir() + QStringLiteral("/说明.txt")), "not ours");
    ASSERT_TRUE(files.open(m_paths.categoryFile()).ok());
    files.makeCurrent(m_paths.categoryFile());
    files.goTo(1);
    EXPECT_EQ(files.readField(CategoryName), QStringLiteral("我的程序"));

    // The data it replaced is a backup of its own, beside the data folder.
    const QString kept = std::get<RestoreOutcome>(restored).keptAs;
    ASSERT_FALSE(kept.isEmpty());
    // The kept backup sits in appDir, and restoring it brings back the changed data, so it holds
    // exactly what the first restore replaced.
    EXPECT_EQ(QFileInfo(kept).absolutePath(), m_paths.appDir());
    auto keptBackup = read(kept);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(keptBackup)) << message(keptBackup).toStdString();
    ASSERT_TRUE(std::holds_alternative<RestoreOutcome>(restoreBackup(std::get<DataBackup>(keptBackup), files, m_paths)));
    EXPECT_EQ(allRecords(m_paths.dataDir()), changed);
}

TEST_F(DataBackupTest, RestoreIntoAnEmptyProgramFolderKeepsNothingAside)
{
    backUp();
    // A program folder that does not exist yet: there is no data to replace, so keptAs is empty
    // and the icons still arrive.
    const DataPaths fresh(m_dir.filePath(QStringLiteral("new")));
    RecordFileService files;
    auto backup = read(m_backup);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(backup));
    auto restored = restoreBackup(std::get<DataBackup>(backup), files, fresh);
    ASSERT_TRUE(std::holds_alternative<RestoreOutcome>(restored));
    EXPECT_TRUE(std::get<RestoreOutcome>(restored).keptAs.isEmpty());
    EXPECT_EQ(allRecords(fresh.dataDir()), allRecords(m_paths.dataDir()));
    EXPECT_TRUE(QFile::exists(fresh.categoryIconDir() + QStringLiteral("/导入的.ico")));
}

TEST_F(DataBackupTest, DamagedOrForeignFilesAreRefusedAndChangeNothing)
{
    backUp();
    const QByteArray good = fileBytes(m_backup);
    const QString file = m_dir.filePath(QStringLiteral("case.kbak"));
    // Each flip toggles the lowest bit of one byte of a good backup.
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *says;
    };
    // Any flipped bit, a cut file and a bare header all read as damage. A record file and a text
    // or empty file get messages of their own. Every message also says the data was not changed.
    const Case cases[] = {
        {"a bit of the version", flipped(4), "已损坏"},
        {"a bit of the salt", flipped(20), "已损坏"},
        {"a bit of the key check", flipped(50), "已损坏"},
        {"a bit of the nonce", flipped(70), "已损坏"},
        {"a bit of the contents", flipped(good.size() / 2), "已损坏"},
        {"a bit of the tag", flipped(good.size() - 1), "已损坏"},
        {"cut short", good.first(good.size() - 10), "已损坏"},
        {"only the header", good.first(60), "已损坏"},
        {"a record file", fileBytes(m_paths.categoryFile()), "是一个数据文件，不是备份文件"},
        {"a text file", "KDR? hello", "不是 Kandrelo 的备份文件"},
        {"empty", QByteArray(), "不是 Kandrelo 的备份文件"},
    };
    const auto before = allRecords(m_paths.dataDir());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(file, c.bytes));
        const QString said = message(read(file));
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("数据没有任何改动"))) << said.toStdString();
    }
    EXPECT_EQ(allRecords(m_paths.dataDir()), before);

    // Not a plain file: a folder and a named pipe are refused without waiting for a writer.
    EXPECT_TRUE(message(read(m_dir.path())).contains(QStringLiteral("不是普通文件")));
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.kbak"));
    // Opening a FIFO for reading blocks until a writer appears, so readBackup must check the file
    // type before it opens; a hang here means that check comes too late.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(message(read(pipe)).contains(QStringLiteral("不是普通文件")));
}

// A backup written whole and sealed, whose data or names are wrong: refused when it is read,
// before a restore could replace anything.
TEST_F(DataBackupTest, ABackupWhoseDataWouldNotVerifyOrWhoseNamesAreNotExactIsRefused)
{
    RecordFileService files;
    auto collected = collectBackup(files, m_paths);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(collected));
    const DataBackup whole = std::get<DataBackup>(collected);
    // Each helper changes a copy of one complete collected backup: it drops entries, renames one,
    // or adds an icon. writeBackup still seals these copies properly, so only the checks made when
    // the backup is read can refuse them.
    const auto only = [&](const std::function<bool(const QString &)> &keep) {
        DataBackup backup = whole;
        backup.dataFiles.removeIf(
            [&](const DataBackup::Entry &entry) { return !keep(entry.name); });
        return backup;
    };
    const auto renamed = [&](const QString &from, const QString &to) {
        DataBackup backup = whole;
        for (DataBackup::Entry &entry : backup.dataFiles)
            if (entry.name == from)
                entry.name = to;
        return backup;
    };
    const auto withIcon = [&](const QString &name, qsizetype size) {
        DataBackup backup = whole;
        backup.categoryIcons.append({name, QByteArray(size, 'i')});
        return backup;
    };
    const struct
    {
        const char *name;
        DataBackup backup;
        const char *says;
    } cases[] = {
        {"only the settings and categories",
         only([](const QString &name) { return name == u"bcsj.sjk" || name == u"lbzl.sjk"; }),
         "缺少数据文件 lb1lmzl.sjk、lb2lmzl.sjk、lb3lmzl.sjk"},
        {"a section without its shortcut file",
         only([](const QString &name) { return name != u"lb1lm1sj.sjk"; }),
         "缺少数据文件 lb1lm1sj.sjk"},
        {"no settings", only([](const QString &name) { return name != u"bcsj.sjk"; }),
         "缺少类别或设置文件"},
        {"a name ending in a line break",
         renamed(QStringLiteral("lb1lmzl.sjk"), QStringLiteral("lb1lmzl.sjk\n")), "已损坏"},
        {"a name with a folder",
         renamed(QStringLiteral("lb1lmzl.sjk"), QStringLiteral("../lb1lmzl.sjk")), "已损坏"},
        {"an icon name with a line break", withIcon(QStringLiteral("a\nb.ico"), 10), "已损坏"},
        {"an icon larger than any backup is made of",
         withIcon(QStringLiteral("大.ico"), 16 * 1024 * 1024 + 1), "已损坏"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The writer accepts every case; each refusal comes from readBackup.
        ASSERT_TRUE(writeBackup(c.backup, m_backup, files).ok());
        const QString said = message(read(m_backup));
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("数据没有任何改动"))) << said.toStdString();
    }
}

// The entries of a backup read refer to its contents: they stay good as the backup is moved
// and copied, and an entry changed through a copy changes nothing else.
TEST_F(DataBackupTest, AReadBackupHoldsItsContentsOnce)
{
    backUp();
    auto backup = read(m_backup);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(backup)) << message(backup).toStdString();
    // After the move and the copy, each entry's bytes must still equal the file and lie inside the
    // contents buffer, so the entries share one copy of the data.
    DataBackup moved = std::move(std::get<DataBackup>(backup));
    const DataBackup copy = moved;
    for (const DataBackup::Entry &entry : std::as_const(moved.dataFiles)) {
        EXPECT_EQ(entry.bytes, fileBytes(m_paths.dataDir() + u'/' + entry.name))
            << entry.name.toStdString();
        EXPECT_GE(entry.bytes.constData(), moved.contents.constData());
        EXPECT_LE(entry.bytes.constData() + entry.bytes.size(),
                  moved.contents.constData() + moved.contents.size());
    }
    // Writing through the moved backup must not reach the copy, whose first entry still matches
    // the file on disk.
    moved.dataFiles[0].bytes[0] = 'x';
    EXPECT_EQ(copy.dataFiles[0].bytes,
              fileBytes(m_paths.dataDir() + u'/' + copy.dataFiles[0].name));
}

TEST_F(DataBackupTest, ABackupUnderAnotherPasswordIsToldApartFromDamage)
{
    backUp();
    // A service built with another password: the backup reads as wrong password, by its reason
    // code, and the message names the variable that sets the password.
    RecordFileService other(QByteArrayLiteral("another password"));
    auto read = readBackup(m_backup, other);
    ASSERT_TRUE(std::holds_alternative<Status>(read));
    EXPECT_EQ(std::get<Status>(read).reason(), kWrongPasswordReason);
    EXPECT_TRUE(std::get<Status>(read).message().contains(QStringLiteral("KANDRELO_RECORD_PASSWORD")));
}

TEST_F(DataBackupTest, AFolderWithAFileThatCannotBeReadIsNotBackedUpNorReplaced)
{
    backUp();
    auto backup = read(m_backup);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(backup));
    // A section file written under another password: the folder can neither be backed up
    // whole nor replaced without losing it.
    RecordFileService other(QByteArrayLiteral("another password"));
    // A section file that the default service cannot read: collecting fails and names it, and a
    // restore is refused before anything changes, so its bytes stay as they were.
    ASSERT_TRUE(other.create(m_paths.sectionFile(7), schema::sectionFields(), {{QStringLiteral("别的")}}));
    const QByteArray unreadable = fileBytes(m_paths.sectionFile(7));

    RecordFileService files;
    auto collected = collectBackup(files, m_paths);
    ASSERT_TRUE(std::holds_alternative<Status>(collected));
    EXPECT_TRUE(std::get<Status>(collected).message().contains(QStringLiteral("lb7lmzl.sjk")));

    const auto before = allRecords(m_paths.dataDir());
    auto restored = restoreBackup(std::get<DataBackup>(backup), files, m_paths);
    ASSERT_TRUE(std::holds_alternative<Status>(restored));
    EXPECT_TRUE(std::get<Status>(restored).message().contains(QStringLiteral("lb7lmzl.sjk")));
    EXPECT_EQ(allRecords(m_paths.dataDir()), before);
    EXPECT_EQ(fileBytes(m_paths.sectionFile(7)), unreadable);
}

} // namespace
