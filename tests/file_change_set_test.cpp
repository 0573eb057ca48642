/*
 * Exercises FileChangeSet, which gathers removals, moves and writes of record files in one data
 * folder and applies them together on commit. Each test rebuilds five one-record files, a.sjk to
 * e.sjk, through RecordFileService, records a change, commits it, and compares the folder with a
 * State map read back file by file. Crash, failure and recovery cases run the commit in a forked
 * child, steered by the crash-step and fail-step environment variables. Recovery then runs through
 * recover in the parent or in further children, and the folder must hold either the whole before
 * or the whole after. Every check also requires that the program folder holds nothing beside the
 * data folder sjk.
 */
#include "store/file_change_set.h"

#include "platform/change_journal.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Found by gtest when it prints a QString in a failed expectation, so mismatched States show
// readable quoted text.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using State = QMap<QString, QString>; // file name -> its records, or "<unreadable>"

// The five files every test starts from; each holds one record whose first field is the first
// letter of its name, as reset writes it and before expects it.
const QStringList kNames = {QStringLiteral("a.sjk"), QStringLiteral("b.sjk"),
                            QStringLiteral("c.sjk"), QStringLiteral("d.sjk"),
                            QStringLiteral("e.sjk")};

// Reads each record's first field and joins them with commas, so a freshly reset a.sjk reads "a"
// and a file with no records reads as the empty string. A file that cannot be opened reads as
// "<unreadable>" instead of failing the test. Each file is closed again so the shared service
// holds nothing open between reads.
QString table(RecordFileService &files, const QString &path)
{
    if (!files.open(path).ok())
        return QStringLiteral("<unreadable>");
    files.makeCurrent(path);
    QStringList records;
    for (bool more = files.goFirst(); more; more = files.skip())
        records.append(files.readField(1));
    (void)files.close(path);
    return records.join(u',');
}

// One parameter of the suite: the name used in the generated test name, a function that records
// the change on a FileChangeSet for a given data folder, and the State expected after the commit.
struct Case
{
    const char *name;
    std::function<void(FileChangeSet &, const QString &dir)> change;
    State after;
};

// Joins a folder and a file name with a slash, e.g. at("/d", "b.sjk") gives "/d/b.sjk".
QString at(const QString &dir, const char *name)
{
    return dir + u'/' + QLatin1StringView(name);
}

// Each file a..e holds one record naming it; the changes are the three shapes the commands use.
const std::vector<Case> &cases()
{
    // Built once on first call and kept for the whole run, since the suite instantiation and the
    // outcome test both take Cases from it by reference.
    static const std::vector<Case> all = {
        {"DeleteOneAndRenumberDown",
         [](FileChangeSet &c, const QString &d) {
             // Removing b frees its name before c moves onto it, and each later move lands on a
             // name the change itself vacated; the expected state therefore has no e.sjk.
             c.remove(at(d, "b.sjk"));
             c.move(at(d, "c.sjk"), at(d, "b.sjk"));
             c.move(at(d, "d.sjk"), at(d, "c.sjk"));
             c.move(at(d, "e.sjk"), at(d, "d.sjk"));
             // The write replaces a's record, so this case has a file with new contents as well as
             // moves and a removal.
             c.write(at(d, "a.sjk"), schema::shortcutFields(), {{QStringLiteral("新a")}});
         },
         {{"a.sjk", "新a"}, {"b.sjk", "c"}, {"c.sjk", "d"}, {"d.sjk", "e"}}},
        {"Reverse",
         [](FileChangeSet &c, const QString &d) {
             // The two pairs of moves target each other's names, so a and e, and b and d, end up
             // exchanged while c gets two new records.
             c.move(at(d, "a.sjk"), at(d, "e.sjk"));
             c.move(at(d, "e.sjk"), at(d, "a.sjk"));
             c.move(at(d, "b.sjk"), at(d, "d.sjk"));
             c.move(at(d, "d.sjk"), at(d, "b.sjk"));
             c.write(at(d, "c.sjk"), schema::shortcutFields(),
                     {{QStringLiteral("x")}, {QStringLiteral("y")}});
         },
         {{"a.sjk", "e"}, {"b.sjk", "d"}, {"c.sjk", "x,y"}, {"d.sjk", "b"}, {"e.sjk", "a"}}},
        {"FamiliesRemovedMovedAndCreated",
         [](FileChangeSet &c, const QString &d) {
             c.remove(at(d, "a.sjk"));
             // Removing a file that does not exist is part of a change that must still commit
             // successfully.
             c.remove(at(d, "missing.sjk"));
             c.move(at(d, "b.sjk"), at(d, "a.sjk"));
             c.move(at(d, "c.sjk"), at(d, "n.sjk"));
             // Moving the missing never.sjk onto c leaves no c.sjk in the expected state, so a
             // move from a missing source adds no file.
             c.move(at(d, "never.sjk"), at(d, "c.sjk"));
             // A write with no records creates new.sjk with the section schema; it reads back as
             // the empty string.
             c.write(at(d, "new.sjk"), schema::sectionFields(), {});
         },
         {{"a.sjk", "b"}, {"d.sjk", "d"}, {"e.sjk", "e"}, {"n.sjk", "c"}, {"new.sjk", ""}}},
    };
    return all;
}

// Fixture shared by the parameterised suite and, through FileChangeSetRules, by the single tests;
// each test gets its own temporary program folder with the data folder inside it.
class FileChangeSetTest : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // Without a valid temporary folder every later path would point to the wrong place, so the
        // test stops here.
        ASSERT_TRUE(m_dir.isValid());
        reset();
    }
    QString path(const QString &name) const { return m_paths.dataDir() + u'/' + name; }

    // Wipes the data folder and writes the five files afresh; the crash test calls it before every
    // step, because the previous step may have left the folder changed or half changed.
    void reset()
    {
        QDir(m_paths.dataDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_paths.dataDir()));
        RecordFileService files;
        for (const QString &name : kNames) {
            ASSERT_TRUE(files.create(path(name), schema::shortcutFields()));
            ASSERT_TRUE(files.open(path(name)).ok());
            files.makeCurrent(path(name));
            // name.left(1) gives the one-field record, e.g. "a" for a.sjk.
            ASSERT_TRUE(files.append({name.left(1)}));
            ASSERT_TRUE(files.close(path(name)).ok());
        }
    }

    // Lists every entry in the data folder, hidden ones included, so any leftover file there shows
    // up as an extra key and fails the comparison.
    State state() const
    {
        RecordFileService files;
        State s;
        for (const QString &name :
             QDir(m_paths.dataDir())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            s.insert(name, table(files, path(name)));
        return s;
    }
    // The State that reset produces: each of the five names mapped to its first letter.
    static State before()
    {
        State s;
        for (const QString &name : kNames)
            s.insert(name, name.left(1));
        return s;
    }
    // Nothing but the data folder itself may be left in the program folder.
    QStringList programFolder() const
    {
        // Hidden entries are listed too, so any leftover file beside sjk makes the list differ
        // from {"sjk"}.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    Status apply(RecordFileService &files, const Case &c)
    {
        // The change set is bound to the caller's service, so files that service holds open take
        // part in the commit, as OpenFilesAreFlushedFirstAndTouchedOnesClosed checks.
        FileChangeSet change(files, m_paths.dataDir());
        c.change(change, m_paths.dataDir());
        return change.commit();
    }

    // Runs the change in a child process set up by prepare; its exit status.
    int applyInChild(const Case &c, const std::function<void()> &prepare)
    {
        // The child inherits the fixture and environment, while whatever prepare sets, such as a
        // crash step or a file size limit, stays in the child.
        const pid_t child = ::fork();
        if (child == 0) {
            prepare();
            RecordFileService files;
            // _Exit skips static destructors and gtest teardown in the child, so only the parent
            // reports results. Exit code 0 means the commit succeeded and 1 that it failed; any
            // other code comes from the change ending the process itself.
            std::_Exit(apply(files, c).ok() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal yields -1, which no caller accepts.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QTemporaryDir m_dir;
    DataPaths m_paths{m_dir.path()};
};

TEST_P(FileChangeSetTest, AppliesTheWholeChange)
{
    RecordFileService files;
    // The count is taken before the commit, so the difference covers only this commit's syncs.
    const int syncs = platform::ChangeJournal::syncCount();
    ASSERT_TRUE(apply(files, GetParam()).ok());
    EXPECT_EQ(state(), GetParam().after);
    EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")});
    // The one file with new contents, the journal and the folder twice: files that stay or
    // move are not synced again.
    EXPECT_EQ(platform::ChangeJournal::syncCount() - syncs, 4);
}

// A crash at every step of the change, and a second crash at every step of the recovery after
// it: the next start finds all files as before or all as after, and nothing left beside them.
TEST_P(FileChangeSetTest, CrashAtAnyStepLeavesBeforeOrAfter)
{
    // step counts crash points from 1 upward; the loop ends when a run passes every step and exits
    // 0.
    int step = 1;
    for (;; ++step) {
        reset();
        const int exit = applyInChild(
            GetParam(), [&] { qputenv("KANDRELO_CHANGE_CRASH_STEP", QByteArray::number(step)); });
        // Any exit other than the crash code or success, including a failed commit, stops the test
        // at this step.
        ASSERT_TRUE(exit == platform::kChangeCrashExitCode || exit == 0)
            << "exit " << exit << " at step " << step;
        // Recovery is retried in fresh children with its own crash step 1, 2, and so on until one
        // finishes, so each point of the recovery is crashed once after each crash of the commit.
        for (int again = 1; exit != 0; ++again) {
            const pid_t child = ::fork();
            if (child == 0) {
                qputenv("KANDRELO_CHANGE_CRASH_STEP", QByteArray::number(again));
                std::_Exit(FileChangeSet::recover(m_paths.dataDir()).ok() ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            const int recovered = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ASSERT_TRUE(recovered == 0 || recovered == platform::kChangeCrashExitCode)
                << "step " << step;
            if (recovered == 0)
                break;
        }
        // After a finished recovery the folder must no longer be cut off, whatever step the commit
        // stopped at.
        const bool cutOff = FileChangeSet::isCutOff(m_paths.dataDir());
        EXPECT_FALSE(cutOff) << "step " << step;
        const State s = state();
        EXPECT_TRUE(s == before() || s == GetParam().after) << "step " << step;
        EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")}) << "step " << step;
        // A run that exits 0 met no crash point, so every step has been tried and the change must
        // have stood.
        if (exit == 0) {
            EXPECT_EQ(s, GetParam().after);
            break;
        }
    }
    // Requires more than five crash points, so a loop that ended after too few steps cannot pass.
    EXPECT_GT(step, 5);
}

// A write that fails part-way (the file size limit stands in for a full disk).
TEST_P(FileChangeSetTest, FailedWriteLeavesEverythingAsBefore)
{
    // The size limit holds only in the child; with SIGXFSZ ignored, a write past 64 bytes returns
    // an error instead of killing the process, and the commit must then fail with exit code 1.
    const int exit = applyInChild(GetParam(), [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    EXPECT_EQ(exit, 1);
    EXPECT_EQ(state(), before());
    EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")});
}

// Names each instance after its Case, e.g.
// Changes/FileChangeSetTest.AppliesTheWholeChange/Reverse.
INSTANTIATE_TEST_SUITE_P(Changes, FileChangeSetTest, testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Reuses the fixture for tests that take no parameter; none of them calls GetParam.
class FileChangeSetRules : public FileChangeSetTest
{
};

TEST_F(FileChangeSetRules, OpenFilesAreFlushedFirstAndTouchedOnesClosed)
{
    RecordFileService files;
    // b.sjk is held open with an appended record not yet written out, while d.sjk is held open but
    // is not part of the change.
    ASSERT_TRUE(files.open(path(QStringLiteral("b.sjk"))).ok());
    ASSERT_TRUE(files.open(path(QStringLiteral("d.sjk"))).ok());
    files.makeCurrent(path(QStringLiteral("b.sjk")));
    ASSERT_TRUE(files.append({QStringLiteral("unsaved")}));

    FileChangeSet change(files, m_paths.dataDir());
    change.move(path(QStringLiteral("b.sjk")), path(QStringLiteral("z.sjk")));
    // z.sjk must hold both b's record and the unsaved one, so the commit writes out the open file
    // before moving it; the moved file counts as closed under both names while d stays open.
    ASSERT_TRUE(change.commit().ok());
    EXPECT_FALSE(files.isOpen(path(QStringLiteral("b.sjk"))));
    EXPECT_FALSE(files.isOpen(path(QStringLiteral("z.sjk"))));
    EXPECT_TRUE(files.isOpen(path(QStringLiteral("d.sjk"))));
    EXPECT_EQ(state().value(QStringLiteral("z.sjk")), QStringLiteral("b,unsaved"));
}

TEST_F(FileChangeSetRules, RefusedChangesTouchNothing)
{
    // b.sjk cannot be read: it may be removed or replaced by no change, but it may be moved.
    QFile damaged(path(QStringLiteral("b.sjk")));
    // Overwriting b with bytes that are not a record file makes it unreadable to
    // RecordFileService.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a record file");
    damaged.close();
    State was = before();
    was[QStringLiteral("b.sjk")] = QStringLiteral("<unreadable>");

    // Each entry builds a change that commit must refuse before it touches the folder; a fresh
    // service and change set per entry keep anything from carrying over.
    const std::vector<std::pair<const char *, std::function<void(FileChangeSet &)>>> refused = {
        {"remove unreadable", [&](FileChangeSet &c) { c.remove(path(QStringLiteral("b.sjk"))); }},
        {"rewrite unreadable",
         [&](FileChangeSet &c) {
             c.write(path(QStringLiteral("b.sjk")), schema::shortcutFields(), {});
         }},
        {"move onto a staying file",
         [&](FileChangeSet &c) {
             // c.sjk is neither removed nor moved, so this move would overwrite a file that stays.
             c.move(path(QStringLiteral("a.sjk")), path(QStringLiteral("c.sjk")));
         }},
        {"two files onto one name",
         [&](FileChangeSet &c) {
             c.move(path(QStringLiteral("a.sjk")), path(QStringLiteral("x.sjk")));
             c.move(path(QStringLiteral("c.sjk")), path(QStringLiteral("x.sjk")));
         }},
        {"outside the folder",
         [&](FileChangeSet &c) {
             // The target lies in the program folder beside sjk, outside the change set's data
             // folder.
             c.move(path(QStringLiteral("a.sjk")), m_dir.path() + QStringLiteral("/a.sjk"));
         }},
    };
    for (const auto &[what, build] : refused) {
        RecordFileService files;
        FileChangeSet change(files, m_paths.dataDir());
        build(change);
        const Status result = change.commit();
        EXPECT_FALSE(result.ok()) << what;
        // Every refusal starts with the same fixed text that the read-only folder and outcome
        // tests also expect.
        EXPECT_TRUE(result.message().startsWith(u"数据文件没有改动")) << what;
        EXPECT_EQ(state(), was) << what;
        EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")}) << what;
    }

    // Moving the unreadable file is accepted, and its bytes arrive at q.sjk unchanged, so it still
    // reads as unreadable there.
    RecordFileService files;
    FileChangeSet change(files, m_paths.dataDir());
    change.move(path(QStringLiteral("b.sjk")), path(QStringLiteral("q.sjk")));
    ASSERT_TRUE(change.commit().ok());
    EXPECT_EQ(state().value(QStringLiteral("q.sjk")), QStringLiteral("<unreadable>"));
}

TEST_F(FileChangeSetRules, ReadOnlyFolderIsLeftAlone)
{
    // The owner may read and enter the folder but not write to it, so creating any file in it
    // fails.
    QFile::setPermissions(m_paths.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    RecordFileService files;
    FileChangeSet change(files, m_paths.dataDir());
    change.remove(path(QStringLiteral("a.sjk")));
    const Status refused = change.commit();
    EXPECT_FALSE(refused.ok());
    // What happened and what to do, in words before the system's own.
    EXPECT_TRUE(refused.message().startsWith(u"数据文件没有改动，一切保持原样。"))
        << refused.message().toStdString();
    EXPECT_TRUE(refused.message().contains(u"请检查数据文件夹 sjk 是否只读"))
        << refused.message().toStdString();
    // Write permission comes back before state() runs and before the temporary folder is removed
    // at teardown.
    QFile::setPermissions(m_paths.dataDir(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(state(), before());
    EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")});
}

// Every outcome of a change, told as it is: the case "DeleteOneAndRenumberDown" has one new
// file, three moves and one removal, so its steps are 1 the new file, 2-5 renames aside, 6 the
// new file's sync, 7 and 8 the journal, 9 the folder's sync, 10 on the steps after it stood.
TEST_F(FileChangeSetRules, EachOutcomeIsToldAndTheNextSaveFinishesWhatWasLeft)
{
    // cases().front() is DeleteOneAndRenumberDown, the case whose step numbers the comment above
    // lists.
    const Case &renumber = cases().front();
    struct Outcome
    {
        const char *name;
        const char *failStep; // KANDRELO_CHANGE_FAIL_STEP; empty: none
        bool refuse;          // a change that is refused before it starts
        ChangeResult::Outcome outcome;
        const char16_t *says;
        bool leftOver; // something waits for the next save
        bool changed;  // the folder holds the change at last
    };
    const Outcome outcomes[] = {
        {"done", "", false, ChangeResult::Outcome::Done, u"", false, true},
        {"refused", "", true, ChangeResult::Outcome::NotStarted,
         u"数据文件没有改动，一切保持原样。", false, false},
        {"failed and put back", "6", false, ChangeResult::Outcome::Failed,
         u"数据文件没有改动，一切保持原样。", false, false},
        {"failed, putting back failed too", "6+", false, ChangeResult::Outcome::Failed,
         u"下次保存或下次启动", true, false},
        {"stood, then a step failed once", "10", false, ChangeResult::Outcome::Done, u"", false,
         true},
        {"stood, then the disk went away", "10+", false, ChangeResult::Outcome::Stood,
         u"改动已经生效", true, true},
    };
    for (const Outcome &o : outcomes) {
        reset();
        // What the folder must hold after the later save and recover, before the edit is added.
        State expected = o.changed ? renumber.after : before();
        RecordFileService files;
        FileChangeSet change(files, m_paths.dataDir());
        renumber.change(change, m_paths.dataDir());
        // A move of a onto b, which the change already fills from c, puts two files onto one name
        // and makes commit refuse the whole change.
        if (o.refuse)
            change.move(path(QStringLiteral("a.sjk")), path(QStringLiteral("b.sjk")));
        // The fail step is set only around the commit and cleared right after, so the save and
        // recover below run without injected failures.
        qputenv("KANDRELO_CHANGE_FAIL_STEP", o.failStep);
        const ChangeResult result = change.commit();
        qunsetenv("KANDRELO_CHANGE_FAIL_STEP");
        EXPECT_EQ(result.outcome(), o.outcome) << o.name;
        EXPECT_TRUE(result.message().startsWith(o.says) || result.message().contains(o.says))
            << o.name << ": " << result.message().toStdString();
        // isCutOff is expected exactly when the commit left work for the next save, as with "6+"
        // and "10+".
        EXPECT_EQ(FileChangeSet::isCutOff(m_paths.dataDir()), o.leftOver) << o.name;

        // The next save of this process finishes (or puts back) what was left, then writes: an
        // edit made now is never undone by finishing the change later.
        const QString edited = path(o.changed ? QStringLiteral("b.sjk") : QStringLiteral("c.sjk"));
        // Only when work is left may the file fail to open; in that case the branch below runs.
        ASSERT_TRUE(files.open(edited).ok() || o.leftOver) << o.name;
        if (!files.isOpen(edited)) {
            // A file the change left aside is back only once it is finished; a save does that.
            ASSERT_TRUE(files.create(path(QStringLiteral("z.sjk")), schema::shortcutFields()))
                << o.name;
            expected.insert(QStringLiteral("z.sjk"), QString());
            ASSERT_TRUE(files.open(edited).ok()) << o.name;
        }
        files.makeCurrent(edited);
        ASSERT_TRUE(files.append({QStringLiteral("edit")})) << o.name;
        // flushAll writes the edit after whatever was left has been finished, so the recover that
        // follows finds nothing that could undo it.
        ASSERT_TRUE(files.flushAll().ok()) << o.name;
        EXPECT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok()) << o.name;
        // Appends the edit to the expected records, e.g. in the changed case b.sjk goes from "c"
        // to "c,edit".
        expected[QFileInfo(edited).fileName()] += QStringLiteral(",edit");
        EXPECT_EQ(state(), expected) << o.name;
        EXPECT_EQ(programFolder(), QStringList{QStringLiteral("sjk")}) << o.name;
    }
}

// Permission bits of a path, including setuid, setgid and sticky, or 0 when stat fails.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// New contents keep the mode bits the user gave the file they replace.
TEST_F(FileChangeSetRules, ModesAreKept)
{
    // 0444 leaves only read bits for everyone and differs from the 0600 a new file gets, so a kept
    // mode can be told apart from a fresh one.
    const mode_t readOnly = 0444;
    for (const char *name : {"a.sjk", "b.sjk"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(QLatin1StringView(name))).constData(), readOnly),
                  0);
    RecordFileService files;
    FileChangeSet change(files, m_paths.dataDir());
    change.write(path(QStringLiteral("a.sjk")), schema::shortcutFields(),
                 {{QStringLiteral("新a")}});
    change.move(path(QStringLiteral("b.sjk")), path(QStringLiteral("x.sjk")));
    change.write(path(QStringLiteral("new.sjk")), schema::shortcutFields(), {});
    ASSERT_TRUE(change.commit().ok());
    EXPECT_EQ(modeOf(path(QStringLiteral("a.sjk"))), readOnly);
    EXPECT_EQ(modeOf(path(QStringLiteral("x.sjk"))), readOnly);
    // A file that replaces nothing gets 0600.
    EXPECT_EQ(modeOf(path(QStringLiteral("new.sjk"))), mode_t(0600));

    // A save of the one file keeps it too.
    ASSERT_TRUE(files.open(path(QStringLiteral("a.sjk"))).ok());
    files.makeCurrent(path(QStringLiteral("a.sjk")));
    ASSERT_TRUE(files.append({QStringLiteral("more")}));
    ASSERT_TRUE(files.flushAll().ok());
    EXPECT_EQ(modeOf(path(QStringLiteral("a.sjk"))), readOnly);
}

TEST_F(FileChangeSetRules, EmptyBytesAreRefusedNotEncoded)
{
    RecordFileService files;
    FileChangeSet change(files, m_paths.dataDir());
    // An empty byte array is refused at commit, before any step runs, instead of being written out
    // as a file.
    change.writeBytes(path(QStringLiteral("a.sjk")), QByteArray());
    const ChangeResult result = change.commit();
    EXPECT_EQ(result.outcome(), ChangeResult::Outcome::NotStarted);
    EXPECT_EQ(state(), before());
}

} // namespace
