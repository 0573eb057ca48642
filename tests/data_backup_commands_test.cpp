#include "app/data_backup_commands.h"
#include "store/record_key.h"

#include "data_folder.h"
#include "launcher_fixture.h"
#include "recording_pickers.h"
#include "store/data_backup.h"
#include "view/launcher_state.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QtTest>

namespace {
// Answers every message box that shows up with `answer` (or its first button) and keeps its text.
class Answerer : public QObject
{
public:
    explicit Answerer(QMessageBox::StandardButton answer)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, answer] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                QAbstractButton *b = box->button(answer);
                QTest::mouseClick(b ? b : box->buttons().constFirst(), Qt::LeftButton);
            }
        });
        m_timer.start(5);
    }
    QStringList texts;

private:
    QTimer m_timer;
};
} // namespace

class DataBackupCommandsTest final : public QObject
{
    Q_OBJECT

    LauncherFixture f;
    std::unique_ptr<RecordingPickers> m_pickers;
    QTemporaryDir m_elsewhere;

    RecordingPickers &pickers() { return *m_pickers; }
    QString backupFile() const { return m_elsewhere.filePath(QStringLiteral("备份.kbak")); }

    // Runs a command, answering its notices with `answer`; returns what they said.
    QStringList run(void (*command)(const CommandContext &), QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        Answerer answerer(answer);
        command(pickers().context(f.app().commands()));
        return answerer.texts;
    }

    void renameFirstCategory(const QString &name)
    {
        RecordFileService &files = f.app().files();
        QVERIFY(files.open(f.paths().categoryFile()).ok());
        files.makeCurrent(f.paths().categoryFile());
        files.goTo(1);
        QVERIFY(files.writeField(CategoryName, name));
        QVERIFY(files.flush().ok());
    }

private slots:
    void init()
    {
        m_pickers = std::make_unique<RecordingPickers>();
        f.start();
    }
    void cleanup()
    {
        QFile::remove(backupFile());
        f.stop();
    }

    void aBackupRestoredGivesBackEveryRecordAndKeepsTheReplacedData()
    {
        const auto before = allRecords(f.paths().dataDir());
        pickers().saveAnswers = {backupFile()};
        const QStringList said = run(backUpData);
        QCOMPARE(pickers().asked.size(), 1);
        QVERIFY2(pickers().asked[0].startsWith(
                     QStringLiteral("save 备份数据 Kandrelo 备份(kbak)|*.kbak|所有文件|* ")),
                 qPrintable(pickers().asked[0]));
        QVERIFY2(pickers().asked[0].endsWith(backupFileName(QDate::currentDate())),
                 qPrintable(pickers().asked[0]));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("数据已备份到")) && said[0].contains(QStringLiteral("共 3 个类别")),
                 qPrintable(said[0]));
        // Under the built-in record password there is no password to speak of.
        QVERIFY2(!said[0].contains(QStringLiteral("密码")), qPrintable(said[0]));

        renameFirstCategory(QStringLiteral("改过的"));
        f.app().launcher().loadAll(readSettings(f.app().files(), f.paths()));
        QCOMPARE(f.state().categoryNames.value(0), QStringLiteral("改过的"));

        pickers().fileAnswers = {{backupFile()}};
        const QStringList asked = run(restoreData, QMessageBox::Yes);
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].contains(QStringLiteral("有 3 个类别(我的程序、我的文件夹、网址)")), qPrintable(asked[0]));
        QVERIFY2(asked[1].startsWith(QStringLiteral("数据已恢复。")), qPrintable(asked[1]));
        QCOMPARE(allRecords(f.paths().dataDir()), before);
        QCOMPARE(f.state().categoryNames.value(0), QStringLiteral("我的程序"));

        // The data that was replaced is a backup too, named in the notice.
        const QStringList kept =
            QDir(f.folder()).entryList({QStringLiteral("Kandrelo恢复前的数据-*.kbak")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(asked[1].contains(kept[0]));
    }

    // A record password of the user's own is named, with where it is set, since restoring
    // needs it again.
    void theNoticeNamesAPasswordOfTheUsersOwn()
    {
        const QByteArray before = qgetenv("KANDRELO_RECORD_PASSWORD");
        const auto restore = qScopeGuard([&] { qputenv("KANDRELO_RECORD_PASSWORD", before); });
        QVERIFY(!recordPasswordIsOwn());
        qputenv("KANDRELO_RECORD_PASSWORD", "583071"); // the built-in one, spelt out
        QVERIFY(!recordPasswordIsOwn());
        qputenv("KANDRELO_RECORD_PASSWORD", "my own words");
        QVERIFY(recordPasswordIsOwn());
        const QString text = backupDoneText(QStringLiteral("/tmp/a.kbak"), {}, true);
        QVERIFY2(text.contains(QStringLiteral("记录密码（KANDRELO_RECORD_PASSWORD）")),
                 qPrintable(text));
        QVERIFY(!backupDoneText(QStringLiteral("/tmp/a.kbak"), {}, false)
                     .contains(QStringLiteral("密码")));
    }

    void aDamagedOrRefusedRestoreChangesNothing()
    {
        pickers().saveAnswers = {backupFile()};
        run(backUpData);
        renameFirstCategory(QStringLiteral("改过的"));
        const auto before = allRecords(f.paths().dataDir());

        // The user says no.
        pickers().fileAnswers = {{backupFile()}};
        QCOMPARE(run(restoreData, QMessageBox::No).size(), 1);
        QCOMPARE(allRecords(f.paths().dataDir()), before);

        // One flipped byte: refused before anything is asked.
        QByteArray bytes = fileBytes(backupFile());
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        QVERIFY(writeFile(backupFile(), bytes));
        pickers().fileAnswers = {{backupFile()}};
        const QStringList said = run(restoreData, QMessageBox::Yes);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("已损坏")), qPrintable(said[0]));
        QCOMPARE(allRecords(f.paths().dataDir()), before);
        QVERIFY(QDir(f.folder()).entryList({QStringLiteral("*.kbak")}, QDir::Files).isEmpty());
    }

    // A large backup is read and checked on a thread of its own: the window goes on answering
    // (its timers run and it shows a progress dialog) until the question about the backup comes.
    void aBackupIsReadWhileTheWindowAnswers()
    {
        // A large category icon makes the backup take a while to read and decrypt.
        const QString icon = f.paths().categoryIconDir() + QStringLiteral("/大图标.ico");
        QVERIFY(QDir().mkpath(f.paths().categoryIconDir()));
        const QByteArray iconBytes(15 * 1024 * 1024, 'i');
        QVERIFY(writeFile(icon, iconBytes));
        pickers().saveAnswers = {backupFile()};
        run(backUpData);
        QVERIFY(QFile::remove(icon));

        bool sawProgress = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
                sawProgress = true;
        });
        watch.start(1);
        pickers().fileAnswers = {{backupFile()}};
        const QStringList said = run(restoreData, QMessageBox::Yes);
        QVERIFY2(sawProgress,
                 "the window's timers ran while the backup was read, under a progress dialog");
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[1].startsWith(QStringLiteral("数据已恢复。")), qPrintable(said[1]));
        QCOMPARE(fileBytes(icon), iconBytes);
    }
};

QTEST_MAIN(DataBackupCommandsTest)
#include "data_backup_commands_test.moc"
