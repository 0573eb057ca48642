// The data folder on the disks a program folder is carried on, and laid out the ways people lay
// it out: every change of several files works, touches nothing but its own files, and a crash at
// any step of it leaves all files as before or all as after.

#include "categories/category_changes.h"
#include "categories/category_rows.h"
#include "platform/change_journal.h"
#include "sections/section_files.h"
#include "store/data_backup.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "store/record_rekey.h"
#include "store/records_json.h"
#include "store/settings.h"
#include "test_disk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

enum class Layout
{
    Plain,
    Link,
    MountPoint,
    OthersFiles
};

struct Where
{
    TestDisk::Kind kind;
    Layout layout;
};

std::string nameOf(const Where &w)
{
    static const char *const layouts[] = {"Plain", "DataFolderIsALink", "DataFolderIsAMountPoint",
                                          "DataFolderHoldsOthersFiles"};
    return std::string(TestDisk::name(w.kind)) + layouts[int(w.layout)];
}

// Every file below the data folder: a record file as its records, anything else as its bytes.
using State = QMap<QString, QString>;

class DataFolderOnDisk : public testing::TestWithParam<Where>
{
protected:
    void SetUp() override
    {
        m_disk = std::make_unique<TestDisk>(GetParam().kind);
        if (!m_disk->skipReason().isEmpty())
            GTEST_SKIP() << "skipped: " << m_disk->skipReason().toStdString();
        m_program = m_disk->path() + QStringLiteral("/Kandrelo");
        ASSERT_TRUE(QDir().mkpath(m_program));
        const QString data = m_paths().dataDir();
        switch (GetParam().layout) {
        case Layout::Plain:
            break;
        case Layout::Link: {
            const QString real = m_disk->path() + QStringLiteral("/elsewhere/data");
            ASSERT_TRUE(QDir().mkpath(real));
            ASSERT_TRUE(QFile::link(real, data));
            break;
        }
        case Layout::MountPoint:
            ASSERT_TRUE(QDir().mkpath(data));
            if (const QString why = m_disk->mountTmpfsAt(data); !why.isEmpty())
                GTEST_SKIP() << "skipped: " << why.toStdString();
            break;
        case Layout::OthersFiles:
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/backup")));
            for (const QString &name :
                 {QStringLiteral("backup/lb1lmzl.sjk"), QStringLiteral("notes.txt")}) {
                QFile f(data + u'/' + name);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("not ours: " + name.toUtf8());
            }
            break;
        }
    }

    DataPaths m_paths() const { return DataPaths(m_program); }

    // A first start, then category 1 with three sections of one shortcut each.
    void makeData()
    {
        const DataPaths paths = m_paths();
        RecordFileService files;
        ASSERT_EQ(prepareRecordFiles(files, paths, {{QStringLiteral("/")}}), std::nullopt);
        ASSERT_TRUE(files.open(paths.sectionFile(1)).ok());
        for (int m = 2; m <= 3; ++m) {
            files.makeCurrent(paths.sectionFile(1));
            ASSERT_TRUE(files.append(
                {QStringLiteral("栏目%1").arg(m), QStringLiteral(">3"), schema::kTrue}));
            ASSERT_TRUE(files.create(paths.shortcutFile(1, m), schema::shortcutFields()));
            ASSERT_TRUE(files.open(paths.shortcutFile(1, m)).ok());
            files.makeCurrent(paths.shortcutFile(1, m));
            ASSERT_TRUE(files.append({QStringLiteral("快捷方式%1").arg(m)}));
        }
        ASSERT_TRUE(files.flushAll().ok());
    }

    State state() const
    {
        State s;
        RecordFileService files;
        const QString data = m_paths().dataDir();
        QDirIterator it(data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next(), name = QDir(data).relativeFilePath(path);
            if (it.fileInfo().isDir() || name == QStringLiteral("kandrelo.lock"))
                continue;
            auto contents = name.contains(u'/') ? std::nullopt : files.snapshot(path);
            // A file under the other password counts by its records too, marked so.
            QString under;
            if (!contents && !m_otherPassword.isEmpty() && !name.contains(u'/')) {
                RecordFileService other(m_otherPassword);
                contents = other.snapshot(path);
                under = QStringLiteral("under the other password: ");
            }
            if (contents) {
                QStringList records;
                for (const QStringList &r : contents->records)
                    records.append(r.join(u'|'));
                s.insert(name, under + records.join(u';'));
            } else {
                QFile f(path);
                s.insert(name, f.open(QIODevice::ReadOnly)
                                   ? QString::fromLatin1(f.readAll().toHex())
                                   : QStringLiteral("?"));
            }
        }
        return s;
    }

    // Puts every file of the data folder back as in `saved` (bytes by name).
    void restore(const QMap<QString, QByteArray> &saved)
    {
        const QString data = m_paths().dataDir();
        for (const QString &name : QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System))
            ASSERT_TRUE(QFile::remove(data + u'/' + name));
        for (auto f = saved.cbegin(); f != saved.cend(); ++f) {
            QFile file(data + u'/' + f.key());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(f.value()), f.value().size());
        }
    }
    QMap<QString, QByteArray> save() const
    {
        QMap<QString, QByteArray> saved;
        const QString data = m_paths().dataDir();
        for (const QString &name :
             QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile file(data + u'/' + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            saved.insert(name, file.readAll());
        }
        return saved;
    }

    // Runs change in a child process that ends at the given step (0: runs to the end), then
    // recovers as the next start does. The child's exit status.
    int runUntil(int step, const std::function<Status(RecordFileService &)> &change)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (step > 0)
                qputenv("KANDRELO_CHANGE_CRASH_STEP", QByteArray::number(step));
            RecordFileService files;
            std::_Exit(change(files).ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(FileChangeSet::recover(m_paths().dataDir()).ok());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A crash at every step of change: the recovered folder is as before or as after, wholly.
    void crashAtEveryStep(const std::function<Status(RecordFileService &)> &change,
                          const std::function<void()> &afterData = {})
    {
        makeData();
        if (afterData)
            afterData();
        const QMap<QString, QByteArray> saved = save();
        const State before = state();
        ASSERT_EQ(runUntil(0, change), 0);
        const State after = state();
        ASSERT_NE(before, after);
        int step = 1;
        for (;; ++step) {
            restore(saved);
            const int exit = runUntil(step, change);
            ASSERT_TRUE(exit == 0 || exit == platform::kChangeCrashExitCode) << "step " << step;
            EXPECT_FALSE(FileChangeSet::isCutOff(m_paths().dataDir())) << "step " << step;
            const State s = state();
            EXPECT_TRUE(s == before || s == after) << "step " << step;
            if (exit == 0)
                break;
        }
        EXPECT_GT(step, 10);
    }

    static Status deleteSecondSection(RecordFileService &files, const DataPaths &paths)
    {
        return removeSectionFiles(files, paths, 1, 2);
    }
    static Status thirdCategoryFirstSecondGoneOneNew(RecordFileService &files,
                                                     const DataPaths &paths)
    {
        return applyCategoryChanges(files, paths,
                                    {{QStringLiteral("网址"), QStringLiteral("&inetcpl"), 3},
                                     {QStringLiteral("我的程序"), QStringLiteral("&desk"), 1},
                                     {QStringLiteral("新的"), QStringLiteral("&Folder"), -1}});
    }

    std::unique_ptr<TestDisk> m_disk;
    QString m_program;
    QByteArray m_otherPassword; // state() reads files under it too
};

QStringList column(RecordFileService &files, const QString &path, int field)
{
    QStringList texts;
    if (auto contents = files.snapshot(path))
        for (const QStringList &r : contents->records)
            texts.append(r.value(field - 1));
    return texts;
}

TEST_P(DataFolderOnDisk, EveryChangeWorksAndTouchesOnlyItsOwnFiles)
{
    makeData();
    const DataPaths paths = m_paths();
    const State others = [&] {
        State s = state();
        s.removeIf(
            [](auto it) { return !it.key().startsWith(u"backup/") && it.key() != u"notes.txt"; });
        return s;
    }();
    RecordFileService files;

    ASSERT_TRUE(deleteSecondSection(files, paths).ok());
    EXPECT_EQ(column(files, paths.sectionFile(1), 1), (QStringList{"常用软件", "栏目3"}));
    EXPECT_EQ(column(files, paths.shortcutFile(1, 2), 1), QStringList{"快捷方式3"});
    EXPECT_FALSE(QFile::exists(paths.shortcutFile(1, 3)));
    EXPECT_EQ(column(files, paths.categoryFile(), 3).value(0), QStringLiteral("1"));

    ASSERT_TRUE(reorderSectionFiles(files, paths, 1, {2, 1}).ok());
    EXPECT_EQ(column(files, paths.sectionFile(1), 1), (QStringList{"栏目3", "常用软件"}));
    EXPECT_EQ(column(files, paths.shortcutFile(1, 1), 1), QStringList{"快捷方式3"});

    ASSERT_TRUE(writeSetting(files, paths, int(Setting::ShownCategory), QStringLiteral("2")));
    ASSERT_TRUE(thirdCategoryFirstSecondGoneOneNew(files, paths).ok());
    EXPECT_EQ(column(files, paths.categoryFile(), 1), (QStringList{"网址", "我的程序", "新的"}));
    EXPECT_EQ(column(files, paths.shortcutFile(1, 1), 1), QStringList{"百度"});
    EXPECT_EQ(column(files, paths.shortcutFile(2, 1), 1), QStringList{"快捷方式3"});
    EXPECT_EQ(column(files, paths.sectionFile(3), 1), QStringList());
    EXPECT_EQ(column(files, paths.settingsFile(), 1).value(int(Setting::ShownCategory) - 1),
              QStringLiteral("1"));

    State now = state();
    now.removeIf(
        [](auto it) { return !it.key().startsWith(u"backup/") && it.key() != u"notes.txt"; });
    EXPECT_EQ(now, others);
    EXPECT_FALSE(FileChangeSet::isCutOff(paths.dataDir()));
    for (const QString &name :
         QDir(paths.dataDir()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

TEST_P(DataFolderOnDisk, ACrashAtEveryStepOfASectionDeleteLeavesBeforeOrAfter)
{
    crashAtEveryStep(
        [&](RecordFileService &files) { return deleteSecondSection(files, m_paths()); });
}

TEST_P(DataFolderOnDisk, ACrashAtEveryStepOfACategoryChangeLeavesBeforeOrAfter)
{
    crashAtEveryStep([&](RecordFileService &files) {
        return thirdCategoryFirstSecondGoneOneNew(files, m_paths());
    });
}

// The journal on every disk: a change that stood is never undone (not even when its journal
// cannot be read: then nothing goes on until it can), one that never stood is put back, and
// putting back never throws a file away.
class JournalOnDisk : public DataFolderOnDisk
{
protected:
    QString journal() const { return m_paths().dataDir() + QStringLiteral("/.kandrelo-change"); }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A new file: fusefat cannot shorten or grow one in place.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile::remove(path);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // An empty data folder for the next case.
    void restoreFolder()
    {
        QDir data(m_paths().dataDir());
        for (const QFileInfo &entry : data.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    // Ends the section delete at the given step in a child process, without recovering.
    int crashAt(int step)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            qputenv("KANDRELO_CHANGE_CRASH_STEP", QByteArray::number(step));
            RecordFileService files;
            std::_Exit(deleteSecondSection(files, m_paths()).ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool journalIsWhole() const
    {
        QFile f(journal());
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("\nend ");
    }

    // The section delete cut off at its first step with a whole journal (the change stood, no
    // step taken), or at the last step before it (the change never stood). The states before
    // and after the change.
    void cutOff(bool stood)
    {
        makeData();
        const QMap<QString, QByteArray> saved = save();
        m_before = state();
        ASSERT_EQ(
            runUntil(
                0, [&](RecordFileService &files) { return deleteSecondSection(files, m_paths()); }),
            0);
        m_after = state();
        for (int step = 1; step < 100; ++step) {
            restore(saved);
            ASSERT_EQ(crashAt(step), platform::kChangeCrashExitCode) << "step " << step;
            if (journalIsWhole()) {
                if (!stood) {
                    restore(saved);
                    ASSERT_EQ(crashAt(step - 2), platform::kChangeCrashExitCode);
                    ASSERT_FALSE(QFile::exists(journal()));
                }
                return;
            }
        }
        FAIL() << "no step left a whole journal";
    }

    State m_before, m_after;
};

TEST_P(JournalOnDisk, AJournalThatCannotBeReadStopsEveryChangeAndTheStartUntilItCan)
{
    const bool modes = GetParam().kind == TestDisk::Native || GetParam().kind == TestDisk::Tmpfs;
    struct Unreadable
    {
        const char *name;
        const char16_t *says; // the system's reason
        std::function<void()> make, mend;
        bool inChild; // the reason holds only in a process of its own
        std::function<void()> prepareChild;
    };
    QByteArray kept;
    const std::vector<Unreadable> cases = {
        {"larger than a journal can be",
         u"File too large",
         [&] {
             kept = fileBytes(journal());
             // Written whole: some disks cannot grow a file by resizing it.
             ASSERT_TRUE(writeFile(journal(), kept + QByteArray(5 << 20, '\n')));
         },
         [&] { ASSERT_TRUE(writeFile(journal(), kept)); },
         false,
         {}},
        {"a folder in its place",
         u"Is a directory",
         [&] {
             kept = fileBytes(journal());
             ASSERT_TRUE(QFile::remove(journal()));
             ASSERT_TRUE(QDir().mkdir(journal()));
         },
         [&] {
             ASSERT_TRUE(QDir().rmdir(journal()));
             ASSERT_TRUE(writeFile(journal(), kept));
         },
         false,
         {}},
        {"no descriptor left", u"Too many open files", [] {}, [] {}, true,
         [] {
             // Every descriptor taken but one: the folder gets it, the journal none.
             int last = -1;
             while (true) {
                 const int fd = ::open("/dev/null", O_RDONLY);
                 if (fd < 0)
                     break;
                 last = fd;
             }
             ::close(last);
         }},
    };
    std::vector<Unreadable> all = cases;
    if (modes && ::geteuid() == 0)
        all.push_back({"no permission to read it", u"Permission denied",
                       [&] {
                           ASSERT_TRUE(QFile::setPermissions(journal(), {}));
                           // The way down to the folder is open to the user the child becomes.
                           for (QString dir = m_paths().dataDir(); dir.size() > 1;
                                dir = QFileInfo(dir).absolutePath())
                               QFile::setPermissions(dir, QFile::Permissions(0x7777));
                       },
                       [&] {
                           ASSERT_TRUE(QFile::setPermissions(journal(),
                                                             QFile::ReadOwner | QFile::WriteOwner));
                       },
                       true, [] { ASSERT_EQ(::setuid(65534), 0); }});

    for (const Unreadable &c : all) {
        SCOPED_TRACE(c.name);
        cutOff(true);
        c.make();
        const State made = state();
        QString message;
        if (c.inChild) {
            const pid_t child = ::fork();
            if (child == 0) {
                c.prepareChild();
                const Status recovered = FileChangeSet::recover(m_paths().dataDir());
                std::_Exit(!recovered.ok() &&
                                   recovered.message().contains(QString::fromUtf16(c.says)) &&
                                   recovered.message().contains(QStringLiteral(".kandrelo-change"))
                               ? 0
                               : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            const Status recovered = FileChangeSet::recover(m_paths().dataDir());
            ASSERT_FALSE(recovered.ok());
            message = recovered.message();
            // The file, the system's reason and what to do.
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(journal())))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf16(c.says))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("请"))) << message.toStdString();
            // No change and no start goes on meanwhile.
            RecordFileService files;
            EXPECT_FALSE(reorderSectionFiles(files, m_paths(), 1, {2, 1, 3}).ok());
            EXPECT_TRUE(prepareRecordFiles(files, m_paths(), {}).has_value());
        }
        EXPECT_EQ(state(), made) << "nothing undone, nothing deleted";
        c.mend();
        ASSERT_TRUE(FileChangeSet::recover(m_paths().dataDir()).ok());
        EXPECT_EQ(state(), m_after) << "the change that stood is finished";
        restoreFolder();
    }
}

// The changes of the records tool and of the window's restore, ended at every step on the disks
// a program folder is carried on most: the next start finds the data as before or as after.
TEST_P(JournalOnDisk, ACrashAtEveryStepOfAnImportARestoreOrANewPasswordLeavesBeforeOrAfter)
{
    if (GetParam().kind != TestDisk::Native && GetParam().kind != TestDisk::ExFat)
        GTEST_SKIP() << "ext4 and exFAT only";
    const DataPaths paths = m_paths();
    // The data as made, carried away; then changed, so that bringing it back changes files.
    QByteArray json;
    std::optional<DataBackup> backup;
    const auto carryAwayThenChange = [&] {
        RecordFileService files;
        json = std::get<QByteArray>(exportRecords(paths.dataDir(), files));
        backup = std::get<DataBackup>(collectBackup(files, paths));
        ASSERT_TRUE(files.open(paths.categoryFile()).ok());
        files.makeCurrent(paths.categoryFile());
        files.goTo(1);
        ASSERT_TRUE(files.writeField(CategoryName, QStringLiteral("后来改的")));
        ASSERT_TRUE(files.create(paths.sectionFile(7), schema::sectionFields(),
                                 {{QStringLiteral("后来的")}}));
        ASSERT_TRUE(files.flushAll().ok());
    };
    {
        SCOPED_TRACE("import");
        crashAtEveryStep(
            [&](RecordFileService &files) {
                auto parsed = parseExport(json);
                if (const Status *refused = std::get_if<Status>(&parsed))
                    return *refused;
                auto imported = writeImport(std::get<ParsedExport>(std::move(parsed)),
                                            paths.dataDir(), files);
                return std::holds_alternative<ImportOutcome>(imported) ? Status::success()
                                                                       : std::get<Status>(imported);
            },
            carryAwayThenChange);
    }
    restoreFolder();
    {
        SCOPED_TRACE("restore");
        crashAtEveryStep(
            [&](RecordFileService &files) {
                auto restored = restoreBackup(*backup, files, paths);
                return std::holds_alternative<RestoreOutcome>(restored)
                           ? Status::success()
                           : std::get<Status>(restored);
            },
            carryAwayThenChange);
    }
    restoreFolder();
    {
        SCOPED_TRACE("new password");
        m_otherPassword = "新密码";
        crashAtEveryStep([&](RecordFileService &) {
            int rewritten = 0;
            return rekeyRecordFolder(paths.dataDir(), configuredRecordPassword(), m_otherPassword,
                                     rewritten);
        });
        m_otherPassword.clear();
    }
}

TEST_P(JournalOnDisk, RecoveryFinishesWhatStoodAndPutsBackWhatDidNot)
{
    // A journal read whole whose checksum fails was cut off while it was written: put back.
    cutOff(true);
    QByteArray torn = fileBytes(journal());
    torn[torn.indexOf('\n') + 3] ^= 0x01;
    ASSERT_TRUE(writeFile(journal(), torn));
    ASSERT_TRUE(FileChangeSet::recover(m_paths().dataDir()).ok());
    EXPECT_EQ(state(), m_before);
    EXPECT_FALSE(QFile::exists(journal()));
    restoreFolder();

    // Committed, then the disk went away before a step: it stands and is finished later.
    makeData();
    qputenv("KANDRELO_CHANGE_FAIL_STEP", "1+");
    {
        RecordFileService files;
        // From the first step on nothing works: nothing changed.
        EXPECT_FALSE(deleteSecondSection(files, m_paths()).ok());
    }
    qunsetenv("KANDRELO_CHANGE_FAIL_STEP");
    ASSERT_TRUE(FileChangeSet::recover(m_paths().dataDir()).ok());
    const State before = state();
    for (int step = 2; step < 100; ++step) {
        qputenv("KANDRELO_CHANGE_FAIL_STEP", QByteArray::number(step) + '+');
        RecordFileService files;
        FileChangeSet change(files, m_paths().dataDir());
        change.remove(m_paths().shortcutFile(1, 2));
        change.move(m_paths().shortcutFile(1, 3), m_paths().shortcutFile(1, 2));
        const ChangeResult result = change.commit();
        qunsetenv("KANDRELO_CHANGE_FAIL_STEP");
        if (result.outcome() == ChangeResult::Outcome::Failed) {
            ASSERT_TRUE(FileChangeSet::recover(m_paths().dataDir()).ok());
            EXPECT_EQ(state(), before) << "step " << step;
            continue;
        }
        ASSERT_EQ(result.outcome(), ChangeResult::Outcome::Stood) << "step " << step;
        EXPECT_TRUE(QFile::exists(journal()));
        // A crash at every step of the recovery, then the recovery of a start: finished.
        for (int again = 1;; ++again) {
            const pid_t child = ::fork();
            if (child == 0) {
                qputenv("KANDRELO_CHANGE_CRASH_STEP", QByteArray::number(again));
                std::_Exit(FileChangeSet::recover(m_paths().dataDir()).ok() ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << "recovery step " << again;
            if (WEXITSTATUS(status) == 0)
                break;
            ASSERT_EQ(WEXITSTATUS(status), platform::kChangeCrashExitCode)
                << "recovery step " << again;
        }
        EXPECT_FALSE(FileChangeSet::isCutOff(m_paths().dataDir()));
        EXPECT_EQ(column(files, m_paths().shortcutFile(1, 2), 1), QStringList{"快捷方式3"});
        EXPECT_FALSE(QFile::exists(m_paths().shortcutFile(1, 3)));
        break;
    }
    restoreFolder();

    // A change that never stood, whose file's name was taken meanwhile: neither file is lost.
    cutOff(false);
    QString aside;
    for (const QString &name : QDir(m_paths().dataDir()).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QStringLiteral(".kandrelo-move.")) ||
            name.startsWith(QStringLiteral(".kandrelo-gone.")))
            aside = name;
    ASSERT_FALSE(aside.isEmpty());
    const QString own = aside.section(u'.', 3);
    ASSERT_TRUE(writeFile(m_paths().dataDir() + u'/' + own, "taken meanwhile"));
    const State taken = state();
    const Status recovered = FileChangeSet::recover(m_paths().dataDir());
    EXPECT_FALSE(recovered.ok());
    EXPECT_TRUE(recovered.message().contains(own) && recovered.message().contains(aside))
        << recovered.message().toStdString();
    EXPECT_EQ(state().value(own), taken.value(own));
    EXPECT_EQ(state().value(aside), taken.value(aside));
}

std::vector<Where> places()
{
    std::vector<Where> all;
    for (const TestDisk::Kind kind : TestDisk::kAllKinds)
        all.push_back({kind, Layout::Plain});
    // exFAT, FAT and NTFS through FUSE hold no links made here; the link lives on a native disk.
    for (const TestDisk::Kind kind : {TestDisk::Native, TestDisk::ExFat})
        for (const Layout layout : {Layout::MountPoint, Layout::OthersFiles})
            all.push_back({kind, layout});
    for (const TestDisk::Kind kind : {TestDisk::Native, TestDisk::Tmpfs})
        all.push_back({kind, Layout::Link});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Disks, DataFolderOnDisk, testing::ValuesIn(places()),
                         [](const auto &info) { return nameOf(info.param); });

std::vector<Where> disks()
{
    std::vector<Where> all;
    for (const TestDisk::Kind kind : TestDisk::kAllKinds)
        all.push_back({kind, Layout::Plain});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Disks, JournalOnDisk, testing::ValuesIn(disks()),
                         [](const auto &info) { return nameOf(info.param); });

} // namespace

namespace {

// A program folder on FAT32 through fusefat, which takes no Chinese names: the automatic backup
// before a restore is kept under an ASCII name, and the restore goes on.
TEST(DataBackupOnDisk, TheBackupBeforeARestoreFallsBackToAnAsciiName)
{
    TestDisk disk(TestDisk::Fat32);
    if (!disk.skipReason().isEmpty())
        GTEST_SKIP() << "skipped: " << disk.skipReason().toStdString();
    const DataPaths paths(disk.path() + QStringLiteral("/Kandrelo"));
    RecordFileService files;
    ASSERT_EQ(prepareRecordFiles(files, paths, {{QStringLiteral("/")}}), std::nullopt);
    const auto before = column(files, paths.categoryFile(), 1);
    auto collected = collectBackup(files, paths);
    ASSERT_TRUE(std::holds_alternative<DataBackup>(collected));
    ASSERT_TRUE(files.open(paths.categoryFile()).ok());
    files.makeCurrent(paths.categoryFile());
    files.goTo(1);
    ASSERT_TRUE(files.writeField(CategoryName, QStringLiteral("改过的")));
    ASSERT_TRUE(files.flushAll().ok());

    auto restored = restoreBackup(std::get<DataBackup>(collected), files, paths);
    ASSERT_TRUE(std::holds_alternative<RestoreOutcome>(restored))
        << std::get<Status>(restored).message().toStdString();
    const QString kept = QFileInfo(std::get<RestoreOutcome>(restored).keptAs).fileName();
    EXPECT_TRUE(kept.startsWith(QStringLiteral("Kandrelo-before-restore-")) &&
                kept.endsWith(QStringLiteral(".kbak")))
        << kept.toStdString();
    EXPECT_EQ(column(files, paths.categoryFile(), 1), before);
}

} // namespace
