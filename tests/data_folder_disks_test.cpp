// The data folder on the disks a program folder is carried on, and laid out the ways people lay
// it out: every change of several files works, touches nothing but its own files, and a crash at
// any step of it leaves all files as before or all as after.

#include "categories/category_changes.h"
#include "categories/category_rows.h"
#include "platform/change_journal.h"
#include "sections/section_files.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/first_start.h"
#include "store/record_file_service.h"
#include "store/settings.h"
#include "test_disk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

enum class Layout { Plain, Link, MountPoint, OthersFiles };

struct Where
{
    TestDisk::Kind kind;
    Layout layout;
};

std::string nameOf(const Where &w)
{
    static const char *const layouts[] = {"Plain", "DataFolderIsALink", "DataFolderIsAMountPoint", "DataFolderHoldsOthersFiles"};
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
            for (const QString &name : {QStringLiteral("backup/lb1lmzl.sjk"), QStringLiteral("notes.txt")}) {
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
            ASSERT_TRUE(files.append({QStringLiteral("栏目%1").arg(m), QStringLiteral(">3"), schema::kTrue}));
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
            auto contents = name.contains(u'/') ? std::nullopt : files.contents(path);
            if (contents) {
                QStringList records;
                for (const QStringList &r : contents->second)
                    records.append(r.join(u'|'));
                s.insert(name, records.join(u';'));
            } else {
                QFile f(path);
                s.insert(name, f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QStringLiteral("?"));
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
        for (const QString &name : QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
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
    void crashAtEveryStep(const std::function<Status(RecordFileService &)> &change)
    {
        makeData();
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
    static Status thirdCategoryFirstSecondGoneOneNew(RecordFileService &files, const DataPaths &paths)
    {
        return applyCategoryChanges(files, paths,
                                    {{QStringLiteral("网址"), QStringLiteral("&inetcpl"), 3},
                                     {QStringLiteral("我的程序"), QStringLiteral("&desk"), 1},
                                     {QStringLiteral("新的"), QStringLiteral("&Folder"), -1}});
    }

    std::unique_ptr<TestDisk> m_disk;
    QString m_program;
};

QStringList column(RecordFileService &files, const QString &path, int field)
{
    QStringList texts;
    if (auto contents = files.contents(path))
        for (const QStringList &r : contents->second)
            texts.append(r.value(field - 1));
    return texts;
}

TEST_P(DataFolderOnDisk, EveryChangeWorksAndTouchesOnlyItsOwnFiles)
{
    makeData();
    const DataPaths paths = m_paths();
    const State others = [&] {
        State s = state();
        s.removeIf([](auto it) { return !it.key().startsWith(u"backup/") && it.key() != u"notes.txt"; });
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
    EXPECT_EQ(column(files, paths.settingsFile(), 1).value(int(Setting::ShownCategory) - 1), QStringLiteral("1"));

    State now = state();
    now.removeIf([](auto it) { return !it.key().startsWith(u"backup/") && it.key() != u"notes.txt"; });
    EXPECT_EQ(now, others);
    EXPECT_FALSE(FileChangeSet::isCutOff(paths.dataDir()));
    for (const QString &name : QDir(paths.dataDir()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}

TEST_P(DataFolderOnDisk, ACrashAtEveryStepOfASectionDeleteLeavesBeforeOrAfter)
{
    crashAtEveryStep([&](RecordFileService &files) { return deleteSecondSection(files, m_paths()); });
}

TEST_P(DataFolderOnDisk, ACrashAtEveryStepOfACategoryChangeLeavesBeforeOrAfter)
{
    crashAtEveryStep([&](RecordFileService &files) { return thirdCategoryFirstSecondGoneOneNew(files, m_paths()); });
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

} // namespace
