#include "platform/single_instance.h"
#include "test_disk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The real program in a folder of its own, which is then its program folder: a hard link, or a
// copy. Empty when neither could be made.
QString programIn(const QTemporaryDir &dir)
{
    const QString exe = dir.filePath(QStringLiteral("kandrelo"));
    if (::link(KANDRELO_EXE, QFile::encodeName(exe).constData()) != 0 &&
        !QFile::copy(QStringLiteral(KANDRELO_EXE), exe))
        return {};
    return exe;
}

class SingleInstanceTest final : public QObject
{
    Q_OBJECT

private slots:
    void oneHolderPerFolderAndALaterStartAsksItToShow()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("sjk"));
        auto running = std::make_unique<platform::SingleInstance>(data);
        QVERIFY(running->acquire());
        QSignalSpy asked(running.get(), &platform::SingleInstance::activationRequested);

        platform::SingleInstance later(data);
        QVERIFY(!later.acquire());
        QVERIFY(later.activateRunning());
        QTRY_COMPARE(asked.size(), 1);

        platform::SingleInstance otherFolder(dir.filePath(QStringLiteral("other/sjk")));
        QVERIFY(otherFolder.acquire());

        running.reset();
        platform::SingleInstance next(data);
        QVERIFY(next.acquire());
        QVERIFY(!platform::SingleInstance(data).acquire());
    }

    // The data folder reached through a link, and on an exFAT stick: still one holder, and a
    // later start through the link reaches it.
    void oneHolderThroughALinkAndOnExFat()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("stick/sjk")),
                      link = dir.filePath(QStringLiteral("sjk"));
        QVERIFY(QDir().mkpath(real));
        QVERIFY(QFile::link(real, link));
        platform::SingleInstance running(real);
        QVERIFY(running.acquire());
        QSignalSpy asked(&running, &platform::SingleInstance::activationRequested);
        platform::SingleInstance later(link);
        QVERIFY(!later.acquire());
        QVERIFY(later.activateRunning());
        QTRY_COMPARE(asked.size(), 1);

        TestDisk stick(TestDisk::ExFat);
        if (!stick.skipReason().isEmpty())
            QSKIP(qPrintable(QStringLiteral("exFAT part skipped: ") + stick.skipReason()));
        const QString data = stick.path() + QStringLiteral("/Kandrelo/sjk");
        {
            platform::SingleInstance onStick(data);
            QVERIFY(onStick.acquire());
            QVERIFY(!platform::SingleInstance(data).acquire());
        }
        QVERIFY(platform::SingleInstance(data).acquire());
    }

    // The real program, twice on one folder: the second start ends at once and the first
    // goes on; once the first is killed, its lock is gone with it.
    void aSecondLauncherOnTheSameFolderEnds()
    {
        QTemporaryDir dir(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/single-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString exe = programIn(dir);
        QVERIFY(!exe.isEmpty());

        auto start = [&](QProcess &p) {
            p.setProgram(exe);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start();
            QVERIFY(p.waitForStarted());
        };
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))),
                                 20000);

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QProcess third;
        start(third);
        QVERIFY(!third.waitForFinished(1500)); // holds the folder now
        third.kill();
        QVERIFY(third.waitForFinished(10000));
    }

    // A start while kandrelo-records holds the folder (a restore, an import, a new password):
    // it says it waits, then starts once the folder is free; when the folder stays held it says
    // why it does not start. Never a silent end.
    void aStartWaitsForTheRecordsToolThenStartsOrSaysWhyNot()
    {
        QTemporaryDir dir(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/single-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString exe = programIn(dir);
        QVERIFY(!exe.isEmpty());
        const QString data = dir.filePath(QStringLiteral("sjk"));
        QVERIFY(QDir().mkpath(data));

        for (const bool letGo : {true, false}) {
            auto tool = std::make_unique<platform::DataFolderLock>(data);
            QCOMPARE(tool->acquire(), platform::DataFolderLock::Result::Taken);
            QProcess launcher;
            launcher.start(exe, {});
            QVERIFY(launcher.waitForStarted());
            QString said;
            const auto says = [&](const QString &text) {
                said += QString::fromUtf8(launcher.readAllStandardError());
                return said.contains(text);
            };
            QTRY_VERIFY_WITH_TIMEOUT(says(QStringLiteral("Kandrelo 正在等待")), 10000);
            QCOMPARE(launcher.state(), QProcess::Running);
            if (letGo) {
                tool.reset();
                QTRY_VERIFY_WITH_TIMEOUT(
                    QFile::exists(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))), 20000);
                QCOMPARE(platform::DataFolderLock(data).acquire(),
                         platform::DataFolderLock::Result::HeldElsewhere);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(says(QStringLiteral("Kandrelo 没有启动")), 30000);
                QVERIFY(said.contains(QDir::toNativeSeparators(data)));
                QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))));
            }
            launcher.kill();
            QVERIFY(launcher.waitForFinished(10000));
            if (letGo)
                for (const QString &name : QDir(data).entryList(QDir::Files))
                    QFile::remove(data + u'/' + name);
        }
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
