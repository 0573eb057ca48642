/*
 * Checks the functions that delete, reorder and validate sections on disk. Each fixture test
 * builds category 1 with make(), changes it through removeSectionFiles or reorderSectionFiles, and
 * reads it back with sections(). sections() gives one text per section, joining its title, view
 * text and shortcut titles, so expected() can name the wanted state by old section numbers. The
 * table-driven tests rebuild the data folder before each row, because each change rewrites the
 * files. Two plain tests cover reading a row's section number and judging a title's length, and
 * one kills a forked child during changes to test recovery.
 */
#include "sections/section_files.h"

#include "sections/section_title.h"
#include "store/data_paths.h"
#include "store/file_change_set.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Prints QString values readably when a GoogleTest comparison fails.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Category 1 with sections "s1".."sS"; section k has the shortcuts "s<k>-1".."s<k>-3" and the
// view text ">k" so that settings and shortcuts can be told apart after a change.
class SectionFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
    }

    // Records go to whichever file is current, so the section file is made current again at the
    // top of each turn, after the previous turn's shortcut file took over; nothing is flushed
    // until flushAll. The view text is '>' plus k % 5 + 1, so section 5 gets '>1' and section 2
    // gets '>3'.
    void make(int sections)
    {
        RecordFileService files;
        ASSERT_TRUE(files.create(m_paths.sectionFile(1), schema::sectionFields()));
        ASSERT_TRUE(files.open(m_paths.sectionFile(1)).ok());
        for (int k = 1; k <= sections; ++k) {
            files.makeCurrent(m_paths.sectionFile(1));
            files.append({QStringLiteral("s%1").arg(k), QStringLiteral(">%1").arg(k % 5 + 1), schema::kTrue});
            const QString shortcuts = m_paths.shortcutFile(1, k);
            ASSERT_TRUE(files.create(shortcuts, schema::shortcutFields()));
            ASSERT_TRUE(files.open(shortcuts).ok());
            files.makeCurrent(shortcuts);
            for (int i = 1; i <= 3; ++i)
                files.append({QStringLiteral("s%1-%2").arg(k).arg(i)});
        }
        ASSERT_TRUE(files.flushAll().ok());
    }

    // Each section's title, view text and shortcut titles, read the way a later start reads them.
    QStringList sections() const
    {
        RecordFileService files;
        QStringList out;
        // A missing or unreadable section file yields the single entry '<unreadable>', and a
        // missing shortcut file the single title '<missing>', so either shows up as a plain
        // mismatch.
        const auto all = files.snapshot(m_paths.sectionFile(1));
        if (!all)
            return {QStringLiteral("<unreadable>")};
        for (int k = 1; k <= all->count(); ++k) {
            QStringList shortcuts;
            const auto records = files.snapshot(m_paths.shortcutFile(1, k));
            for (const QStringList &r :
                 records ? records->records : QList<QStringList>{{QStringLiteral("<missing>")}})
                shortcuts.append(r.value(0));
            // Fields 1 and 2 of record k are the title and the view text, so section 1 reads back
            // as 's1 >2 s1-1,s1-2,s1-3'.
            out.append(all->read(k, 1) + u' ' + all->read(k, 2) + u' ' + shortcuts.join(u','));
        }
        return out;
    }
    // Builds the text sections() gives for original section k; for example k = 5 gives 's5 >1
    // s5-1,s5-2,s5-3'. The list form keeps the order it is given, so a list of old numbers names
    // the wanted order.
    static QString expected(int k)
    {
        return QStringLiteral("s%1 >%2 s%1-1,s%1-2,s%1-3").arg(k).arg(k % 5 + 1);
    }
    static QStringList expected(const QList<int> &ks)
    {
        QStringList out;
        for (int k : ks)
            out.append(expected(k));
        return out;
    }
    QStringList dataFiles() const
    {
        // Hidden entries count too, so a temporary file left behind by a change would alter the
        // size.
        return QDir(m_paths.dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList programFolder() const
    {
        // Lists the temporary root itself, where the data folder 'sjk' is expected to be the only
        // entry.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    // Built from m_dir's path, so it has to stay declared after m_dir.
    DataPaths m_paths{m_dir.path()};
};

TEST_F(SectionFilesTest, DeletingRenumbersTheLaterSections)
{
    // m is the section deleted out of five, and left lists the old numbers in the order they
    // should remain. For example, deleting 2 leaves old section 3 at position 2, still carrying
    // its own shortcuts.
    const struct
    {
        int m;
        QList<int> left;
    } table[] = {{2, {1, 3, 4, 5}}, {5, {1, 2, 3, 4}}, {1, {2, 3, 4, 5}}};
    for (const auto &row : table) {
        // Each row starts again from five sections, since the previous row has already deleted
        // one.
        QDir(m_paths.dataDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
        make(5);
        RecordFileService files;
        ASSERT_TRUE(removeSectionFiles(files, m_paths, 1, row.m).ok());
        EXPECT_EQ(sections(), expected(row.left)) << "deleting " << row.m;
        EXPECT_EQ(dataFiles().size(), 5) << "the section file and four shortcut files";
        // Later shortcut files move down one number, so the fifth file is gone whichever section
        // was deleted.
        EXPECT_FALSE(QFileInfo::exists(m_paths.shortcutFile(1, 5)));
    }
}

TEST_F(SectionFilesTest, ReorderingKeepsEachSectionWithItsShortcuts)
{
    // Each list gives, for new positions 1 to 5, the old section placed there.
    const QList<QList<int>> orders = {{5, 4, 3, 2, 1}, {3, 2, 1, 4, 5}, {2, 3, 1, 4, 5}};
    for (const QList<int> &order : orders) {
        QDir(m_paths.dataDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
        make(5);
        RecordFileService files;
        ASSERT_TRUE(reorderSectionFiles(files, m_paths, 1, order).ok());
        EXPECT_EQ(sections(), expected(order));
        EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")});
    }
}

TEST_F(SectionFilesTest, TheSameOrderOrABrokenOneTouchesNoFile)
{
    make(3);
    const auto inode = [&](int k) {
        // Gives each file's inode and modification nanoseconds. A replaced file gets a new inode
        // and a rewritten one a new time, so equal pairs show nothing was touched; k = 0 stands
        // for the section file.
        struct stat st{};
        ::stat(QFile::encodeName(k == 0 ? m_paths.sectionFile(1) : m_paths.shortcutFile(1, k)).constData(), &st);
        return std::pair(st.st_ino, st.st_mtim.tv_nsec);
    };
    std::vector<std::pair<ino_t, long>> before;
    for (int k = 0; k <= 3; ++k)
        before.push_back(inode(k));
    RecordFileService files;
    // The identity order succeeds without writing. A repeated number and a list of the wrong
    // length both fail before any file changes.
    EXPECT_TRUE(reorderSectionFiles(files, m_paths, 1, {1, 2, 3}).ok());
    EXPECT_FALSE(reorderSectionFiles(files, m_paths, 1, {1, 1, 3}).ok());
    EXPECT_FALSE(reorderSectionFiles(files, m_paths, 1, {2, 1}).ok());
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(inode(k), before[size_t(k)]) << "file " << k;
    EXPECT_EQ(sections(), expected({1, 2, 3}));
}

TEST(SectionRows, NumberIsTheFirstBracketedOne)
{
    const std::pair<QString, int> table[] = {
        {QStringLiteral("(3)新的栏目"), 3}, {QStringLiteral("(12)a(7)b"), 12}, {QStringLiteral("(2))("), 2},
        {QStringLiteral("(4)标题(含括号)"), 4}, {QStringLiteral("无编号"), 0}};
    // Only the first bracketed number counts: '(12)a(7)b' gives 12, and a text without one gives
    // 0.
    for (const auto &[text, n] : table)
        EXPECT_EQ(sectionNumberOfRow(text), n) << text.toStdString();
}

TEST(SectionTitle, OneToFortyGbkBytes)
{
    const QString tooLong = QStringLiteral("不好意思,您输入的名称实在是太长了点!!\r\n    还是请您写一个 1-40 字节的名称吧（一个汉字占两个字节）   ");
    const QString empty = QStringLiteral("不好意思,您输入的名称不能够是空的哦!!\r\n    还是请您写一个 1-40 字节的名称吧（一个汉字占两个字节）   ");
    // Titles are measured in GBK bytes, two per Chinese character. Twenty such characters make 40
    // bytes and pass; one more ASCII letter makes 41 and fails, as do 41 ASCII letters.
    const std::pair<QString, QString> table[] = {
        {QString(20, u'栏'), QString()},        {QString(20, u'栏') + u'a', tooLong}, {QString(40, u'a'), QString()},
        {QString(41, u'a'), tooLong},          {QStringLiteral("x"), QString()},      {QString(), empty},
    };
    for (const auto &[title, problem] : table)
        EXPECT_EQ(sectionTitleProblem(title), problem) << title.toStdString();
}

// The real change in a child process killed at random moments: after the next start's recovery
// every section is there exactly once with its own shortcuts, and nothing is left beside.
TEST_F(SectionFilesTest, KilledAtRandomMomentsLosesNothing)
{
    make(6);
    // The fixed seed repeats the same kill delays, between 1 and 60 ms, on every run.
    QRandomGenerator random(20261213);
    int killed = 0, cutOff = 0;
    for (int round = 0; round < 200; ++round) {
        // The child reorders in an endless loop, with shuffles seeded by the round number, so it
        // never returns and only SIGKILL ends it.
        const pid_t child = ::fork();
        if (child == 0) {
            RecordFileService files;
            QRandomGenerator own{quint32(round)};
            for (;;) {
                QList<int> order = {1, 2, 3, 4, 5, 6};
                std::shuffle(order.begin(), order.end(), own);
                (void)reorderSectionFiles(files, m_paths, 1, order);
            }
        }
        ::usleep(useconds_t(random.bounded(1000, 60000)));
        ::kill(child, SIGKILL);
        // Reaping the child first ensures it writes nothing more while the files are checked;
        // WIFSIGNALED counts it as killed rather than exited.
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status);

        // Whether a change was interrupted has to be read before recover runs. The sum later
        // proves that at least one kill landed inside a change.
        cutOff += FileChangeSet::isCutOff(m_paths.dataDir());
        ASSERT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok());
        ASSERT_EQ(programFolder(), QStringList{QStringLiteral("sjk")}) << "round " << round;
        QStringList now = sections();
        // Sorting removes the order, which depends on where the kill fell, and leaves only the
        // check that each section appears once with its own shortcuts.
        std::sort(now.begin(), now.end());
        ASSERT_EQ(now, expected({1, 2, 3, 4, 5, 6})) << "round " << round;
    }
    EXPECT_EQ(killed, 200);
    EXPECT_GT(cutOff, 0) << "no kill fell inside a change";
}

} // namespace
