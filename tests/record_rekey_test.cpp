/*
 * Checks rekeyRecordFolder, which moves every record file of a data folder from one password to
 * another, against a folder that makeDataFolder builds under kOld. The fixture keeps every record
 * as read under kOld in m_before. Each test then uses allUnder to require that the whole folder
 * reads as that snapshot under exactly one of two passwords. The tests cover a full rekey and its
 * reverse, refusals that must leave every byte as it was, keys kept in the login session being
 * forgotten, and the real tool killed mid-run with FileChangeSet::recover run after each kill.
 */
#include "store/record_rekey.h"

#include "data_folder.h"
#include "platform/session_secrets.h"
#include "store/file_change_set.h"
#include "store/record_file.h"
#include "store/record_key.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// kOld and kNew are the two passwords the tests move between; kNew holds non-ASCII characters, so
// the password travels as multi-byte UTF-8.
const QByteArray kOld = QByteArrayLiteral("old password 1");
const QByteArray kNew = QByteArrayLiteral("新的密码 2");
// allUnder takes a file whose records are exactly one one-field record holding this text as a file
// that did not open.
const QString kUnreadable = QStringLiteral("<unreadable>");

// Whether every record file of the folder reads as `expected` under one password and none
// opens under the other.
bool allUnder(const QString &dataDir, const QByteArray &password, const QByteArray &other,
              const QMap<QString, QList<QStringList>> &expected)
{
    // The map is keyed by file name, so this one comparison also fails when a file is missing,
    // extra or differs in any field.
    if (allRecords(dataDir, password) != expected)
        return false;
    // Every file read under the other password must come out as the unreadable marker; a file that
    // still opened under it would leave the folder half rekeyed.
    for (const auto &records : allRecords(dataDir, other))
        if (records != QList<QStringList>{{kUnreadable}})
            return false;
    return true;
}

class RecordRekeyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Built under kOld, so every test starts with the old password in force.
        ASSERT_TRUE(makeDataFolder(m_paths, kOld));
        m_before = allRecords(m_paths.dataDir(), kOld);
        // At least eight files, so a rekey has several files to rewrite and a partial one would
        // show.
        ASSERT_GE(m_before.size(), 8);
    }

    // m_dir is declared before m_paths because members are initialised in declaration order and
    // m_paths is built from m_dir's path.
    QTemporaryDir m_dir;
    DataPaths m_paths{m_dir.path()};
    QMap<QString, QList<QStringList>> m_before;
};

TEST_F(RecordRekeyTest, EveryFileOpensWithTheNewPasswordAndNoneWithTheOld)
{
    int rewritten = 0;
    // rewritten is an out-parameter that receives the number of record files the call wrote.
    const Status done = rekeyRecordFolder(m_paths.dataDir(), kOld, kNew, rewritten);
    ASSERT_TRUE(done.ok()) << done.message().toStdString();
    // Every file in the snapshot is rewritten and none is skipped.
    EXPECT_EQ(rewritten, m_before.size());
    EXPECT_TRUE(allUnder(m_paths.dataDir(), kNew, kOld, m_before));
    // A file that is not a record file keeps its bytes.
    EXPECT_EQ(fileBytes(m_paths.dataDir() + QStringLiteral("/说明.txt")), "not ours");

    // Once more: nothing opens with the old password any longer, and that is said plainly.
    const Status again = rekeyRecordFolder(m_paths.dataDir(), kOld, kNew, rewritten);
    // With no file left under kOld, a second call from kOld fails rather than succeeding with
    // nothing to do.
    EXPECT_FALSE(again.ok());
    EXPECT_TRUE(again.message().contains(QStringLiteral("已经是新密码"))) << again.message().toStdString();
    // And back, so a rekey is its own inverse.
    ASSERT_TRUE(rekeyRecordFolder(m_paths.dataDir(), kNew, kOld, rewritten).ok());
    EXPECT_TRUE(allUnder(m_paths.dataDir(), kOld, kNew, m_before));
}

TEST_F(RecordRekeyTest, AFolderThatCannotBeRekeyedWholeIsLeftByteForByte)
{
    // password is the password of the planted file, newPassword is what the rekey is asked for,
    // and says is text the refusal message must contain.
    struct Case
    {
        const char *name;
        QByteArray password; // of the odd file; empty: a damaged file
        QByteArray newPassword;
        const char *says;
    };
    // Each case either plants one odd file (sectionFile(8), which the messages call lb8lmzl.sjk)
    // among the files under kOld, or asks for an unusable new password; either way the whole rekey
    // must be refused.
    const Case cases[] = {
        {"a file under the new password already", kNew, kNew, "两个密码"},
        {"a file under a third password", QByteArrayLiteral("third"), kNew, "lb8lmzl.sjk(数据密码不对)"},
        {"a damaged file", QByteArray(), kNew, "lb8lmzl.sjk(文件已损坏)"},
        {"the same password", kOld, kOld, "相同"},
        {"an empty password", kOld, QByteArray(), "空的"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString odd = m_paths.sectionFile(8);
        // A damaged case still writes a valid file under kOld first and corrupts it below.
        RecordFileService other(c.password.isEmpty() ? kOld : c.password);
        ASSERT_TRUE(other.create(odd, schema::sectionFields(), {{QStringLiteral("别的")}}));
        if (c.password.isEmpty()) {
            QByteArray bytes = fileBytes(odd);
            // Flips one bit (XOR 4) of the third byte from the end, so the file no longer opens
            // although its password is right.
            bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 4);
            ASSERT_TRUE(writeFile(odd, bytes));
        }
        // Every file's bytes before the call, for the byte-for-byte comparison afterwards.
        QMap<QString, QByteArray> bytes;
        for (const QString &name : QDir(m_paths.dataDir()).entryList(QDir::Files))
            bytes[name] = fileBytes(m_paths.dataDir() + u'/' + name);

        // Starting at -1 shows that a refused call sets the count to 0 rather than leaving it
        // untouched.
        int rewritten = -1;
        const Status done = rekeyRecordFolder(m_paths.dataDir(), kOld, c.newPassword, rewritten);
        EXPECT_FALSE(done.ok());
        EXPECT_EQ(rewritten, 0);
        EXPECT_TRUE(done.message().contains(QString::fromUtf8(c.says))) << done.message().toStdString();
        // Besides its own reason, every refusal says that the password was not changed.
        EXPECT_TRUE(done.message().contains(QStringLiteral("密码没有改动"))) << done.message().toStdString();
        for (auto it = bytes.begin(); it != bytes.end(); ++it)
            EXPECT_EQ(fileBytes(m_paths.dataDir() + u'/' + it.key()), it.value()) << it.key().toStdString();
        // Removing the odd file returns the folder to its SetUp state for the next case.
        ASSERT_TRUE(QFile::remove(odd));
    }
}

TEST_F(RecordRekeyTest, KeysKeptForTheSessionUnderTheOldPasswordAreForgotten)
{
    // The key settings of the category file; both parts go back into derive and keptKey below.
    const auto settings = RecordFile::keySettings(m_paths.categoryFile());
    ASSERT_TRUE(settings.has_value());
    {
        // This keyring lives in its own scope, so the lookups after the rekey come from a new
        // object and can find only what was kept in the login session.
        RecordKeyring session(KeyKeeping::LoginSession);
        ASSERT_TRUE(session.derive(kOld, settings->first, settings->second));
        // If keptKey finds nothing right after derive, the session keyring cannot be used on this
        // machine and the test is skipped.
        if (!session.keptKey(kOld, settings->second, settings->first))
            GTEST_SKIP() << "the kernel keyring cannot be used here";
        ASSERT_TRUE(session.keptKey(kOld, settings->second, std::nullopt));
    }
    int rewritten = 0;
    ASSERT_TRUE(rekeyRecordFolder(m_paths.dataDir(), kOld, kNew, rewritten).ok());
    RecordKeyring session(KeyKeeping::LoginSession);
    // After the rekey, no key is found under kOld, whether the lookup gives the settings or
    // std::nullopt.
    EXPECT_FALSE(session.keptKey(kOld, settings->second, settings->first));
    EXPECT_FALSE(session.keptKey(kOld, settings->second, std::nullopt));
}

// The real tool in a child process, killed at random moments of its change; each kill is
// followed by what a start does first (recovery) and a look at the whole folder.
TEST_F(RecordRekeyTest, AKilledRekeyLeavesTheOldOrTheNewPassword)
{
    // Starts the built tool on the data folder, with the old password in KANDRELO_RECORD_PASSWORD
    // and the new one in the variable named after --new-password-env. It returns a unique_ptr
    // because a QProcess, being a QObject, can be neither copied nor moved.
    const auto tool = [&](const QByteArray &from, const QByteArray &to) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KANDRELO_RECORD_PASSWORD"), QString::fromUtf8(from));
        env.insert(QStringLiteral("NEW_RECORD_PASSWORD"), QString::fromUtf8(to));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(KANDRELO_RECORDS_EXE),
                       {QStringLiteral("rekey"), m_paths.dataDir(), QStringLiteral("--new-password-env"),
                        QStringLiteral("NEW_RECORD_PASSWORD")});
        return process;
    };
    QElapsedTimer timer;
    timer.start();
    {
        // A first undisturbed run moves the folder to kNew and times a whole rekey.
        auto whole = tool(kOld, kNew);
        ASSERT_TRUE(whole->waitForFinished());
        ASSERT_EQ(whole->exitCode(), 0) << whole->readAllStandardError().toStdString();
    }
    // At least 5 ms, so the random sleep below still has a range when a run is very fast.
    const int fullRun = int(std::max<qint64>(timer.elapsed(), 5));
    // now is the password in force, other the one each round rekeys to.
    QByteArray now = kNew, other = kOld;

    // A fixed seed, so every test run sleeps the same times.
    QRandomGenerator random(20261214);
    int interrupted = 0;
    for (int round = 0; round < 30; ++round) {
        auto process = tool(now, other);
        ASSERT_TRUE(process->waitForStarted());
        // Sleeps anywhere in [0, fullRun × 1.25): with fullRun 40 the bound is 50 ms, so some runs
        // end before the kill and others are cut off.
        QThread::msleep(random.bounded(fullRun + fullRun / 4));
        process->kill();
        ASSERT_TRUE(process->waitForFinished());
        // Only CrashExit counts as an interruption; a run that ended before the kill exits
        // normally.
        if (process->exitStatus() == QProcess::CrashExit)
            ++interrupted;
        ASSERT_TRUE(FileChangeSet::recover(m_paths.dataDir()).ok());
        // A finished rekey leaves the folder under other, so the two passwords swap roles;
        // otherwise the whole folder must still be under now.
        if (allUnder(m_paths.dataDir(), other, now, m_before))
            std::swap(now, other);
        else
            ASSERT_TRUE(allUnder(m_paths.dataDir(), now, other, m_before)) << "round " << round;
    }
    EXPECT_GT(interrupted, 0) << "no run was killed before it ended";
}

} // namespace
