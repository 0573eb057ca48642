#include "launcher_fixture.h"
#include "recording_pickers.h"
#include "test_disk.h"

#include "app/command_wiring.h"
#include "categories/category_icon_panel.h"
#include "categories/category_manager_dialog.h"
#include "platform/shell_linux.h"
#include "shortcuts/dead_shortcuts_dialog.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/shortcut_address.h"
#include "view/shortcut_grid.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

#include <algorithm>

// The launcher with its shortcuts, their icons, category icons and the icon library on a disk
// that stops answering, as a network mount does whose server went away. Whatever the user does
// with them, the window keeps answering (its timer keeps ticking) and either says in a notice
// that the disk did not answer or goes on without the file; nothing waits on the disk for good.

namespace {

// The longest the window may stop answering: a few of the waits for the disk, which are
// bounded, and room for a slow machine.
constexpr qint64 kLongestPause = 4000;

// Ticks on the window's thread and keeps the longest pause between two ticks.
class Heartbeat final
{
public:
    Heartbeat()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(10);
    }
    qint64 longestPause()
    {
        tick();
        return m_longest;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Closes every notice that shows and keeps its text.
class NoticeReader final
{
public:
    NoticeReader()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

enum class Action {
    ShowSection,
    StartFile,
    OpenFolder,
    RunCommandLine,
    EditShortcut,
    DropFiles,
    Browse,
    DesktopShortcut,
    CheckDeadShortcuts,
    OpenIconLibrary,
    ImportIcon,
};

} // namespace

Q_DECLARE_METATYPE(Action)

class HungDiskTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    std::unique_ptr<TestDisk> m_disk;
    RecordingPickers m_pickers;
    QTemporaryDir m_home; // holds the desktop folder: a link made there stays out of the user's

    QString onDisk(const QString &name) const { return m_disk->path() + u'/' + name; }
    QString inSource(const QString &name) const { return m_disk->source() + u'/' + name; }
    SpriteCanvas *grid() { return canvases().grid; }

    // Section 1 of category 1 holds a document, a program, a folder, a launcher and a command line
    // of the disk,
    // the document's icon a picture there; with libraryOnDisk the icon library (and so every
    // category icon) is a folder there too.
    void startOnTheDisk(bool libraryOnDisk)
    {
        const auto record = [](const QString &title, const QString &address, const QString &icon) {
            return QStringList{title, address, icon, QStringLiteral("0"), QString(), QString(), QString(), QString(),
                               QStringLiteral("假")};
        };
        start([&](const DataPaths &p) {
            replaceRecords(p.shortcutFile(1, 1),
                           {record(QStringLiteral("文档"), onDisk(QStringLiteral("文档.txt")), onDisk(QStringLiteral("图.ico"))),
                            record(QStringLiteral("程序"), onDisk(QStringLiteral("程序.sh")), QString()),
                            record(QStringLiteral("目录"), onDisk(QStringLiteral("目录")), QString()),
                            record(QStringLiteral("启动器"), onDisk(QStringLiteral("启动器.desktop")), QString()),
                            record(QStringLiteral("命令"), onDisk(QStringLiteral("程序.sh")) + QStringLiteral(" 一,二"), QString())});
            const QString library = p.iconDir() + QStringLiteral("/lbtb");
            if (libraryOnDisk) {
                QVERIFY(QDir(library).removeRecursively());
                QVERIFY(QFile::link(onDisk(QStringLiteral("lbtb")), library));
            }
        });
    }

    const CommandContext context() { return m_pickers.context(app().commands()); }

    void runManager(const std::function<void(CategoryManagerDialog &)> &steps)
    {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CategoryManagerDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            steps(*dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("按钮4")), Qt::LeftButton);
        });
        const CommandContext manager = context();
        CategoryManagerDialog::run(manager);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("desktop"))));
        QFile dirs(m_home.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(m_home.filePath(QStringLiteral("desktop"))) + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        m_disk = std::make_unique<TestDisk>(TestDisk::Hanging);
        if (!m_disk->skipReason().isEmpty())
            QSKIP(qPrintable(QStringLiteral("skipped: ") + m_disk->skipReason()));
        const QString source = m_disk->source();
        QDir().mkpath(inSource(QStringLiteral("目录")));
        QDir().mkpath(inSource(QStringLiteral("lbtb")));
        const QString shipped = QStringLiteral(KANDRELO_STAGE_DIR "/tub");
        QVERIFY(QFile::copy(shipped + QStringLiteral("/computer.ico"), inSource(QStringLiteral("图.ico"))));
        for (const QString &icon : QDir(shipped + QStringLiteral("/lbtb")).entryList({QStringLiteral("*.ico")}))
            QVERIFY(QFile::copy(shipped + QStringLiteral("/lbtb/") + icon, inSource(QStringLiteral("lbtb/") + icon)));
        const auto write = [](const QString &path, const QByteArray &text, QFileDevice::Permissions more = {}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
            QVERIFY(file.setPermissions(file.permissions() | more));
        };
        write(inSource(QStringLiteral("文档.txt")), "文档\n");
        write(inSource(QStringLiteral("程序.sh")), "#!/bin/sh\nexit 0\n", QFileDevice::ExeOwner);
        write(inSource(QStringLiteral("启动器.desktop")),
              "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\nIcon=" + onDisk(QStringLiteral("图.ico")).toUtf8() + "\n");
        // While it answers, it shows what was put there.
        QVERIFY(QFileInfo(onDisk(QStringLiteral("程序.sh"))).isExecutable());
    }
    void cleanup()
    {
        if (m_disk)
            m_disk->answer();
        stop();
    }
    void cleanupTestCase() { m_disk.reset(); }

    // The check asks about every target in one go: those on the other disks, asked after the
    // disk that hangs (in two of its folders), are still told, and the dead among them listed.
    void theDeadShortcutCheckTellsTheOtherDisksWhileOneHangs()
    {
        QTemporaryDir here;
        const QString gone = here.filePath(QStringLiteral("删掉的.txt"));
        const QString there = here.filePath(QStringLiteral("在的.txt"));
        QFile file(there);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_disk->hang();
        start([&](const DataPaths &p) {
            replaceRecords(
                p.shortcutFile(1, 1),
                {shortcut(QStringLiteral("目录里的"), onDisk(QStringLiteral("目录/里面.txt"))),
                 shortcut(QStringLiteral("文档"), onDisk(QStringLiteral("文档.txt"))),
                 shortcut(QStringLiteral("不在"), gone), shortcut(QStringLiteral("在"), there),
                 shortcut(QStringLiteral("命令"),
                          onDisk(QStringLiteral("程序.sh")) + QStringLiteral(" 一")),
                 shortcut(QStringLiteral("没有的程序"),
                          here.filePath(QStringLiteral("没有的程序")) +
                              QStringLiteral(" --参数"))});
        });
        Heartbeat heartbeat;
        const CommandContext c = context();
        DeadShortcutsDialog dialog(c);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isChecking(), 10000);
        QCOMPARE(dialog.list()->count(), 2);
        QVERIFY(dialog.list()->item(0)->text().contains(QStringLiteral("不在  (目标不存在)")));
        QVERIFY(
            dialog.list()->item(1)->text().contains(QStringLiteral("没有的程序  (目标不存在)")));
        QVERIFY2(dialog.summary()->text().contains(
                     QStringLiteral("另有 3 个快捷方式所在的磁盘没有及时回答")),
                 qPrintable(dialog.summary()->text()));
        QVERIFY2(heartbeat.longestPause() < kLongestPause,
                 qPrintable(QString::number(heartbeat.longestPause())));
    }

    void theWindowKeepsAnswering_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("libraryOnDisk");
        // What a notice says, or empty when the window goes on without the file and says nothing.
        QTest::addColumn<QString>("said");
        const QString noAnswer = QStringLiteral("所在的磁盘没有及时回答");
        QTest::newRow("a section shown") << Action::ShowSection << false << QString();
        QTest::newRow("category icons shown") << Action::ShowSection << true << QString();
        QTest::newRow("a click on a document") << Action::StartFile << false << noAnswer;
        QTest::newRow("a click on a folder") << Action::OpenFolder << false << noAnswer;
        QTest::newRow("a click on a command line") << Action::RunCommandLine << false << noAnswer;
        QTest::newRow("the edit dialog") << Action::EditShortcut << false << QString();
        QTest::newRow("a drop of its files") << Action::DropFiles << false << noAnswer;
        QTest::newRow("浏览文件/目录") << Action::Browse << false << noAnswer;
        QTest::newRow("生成桌面快捷方式") << Action::DesktopShortcut << false << noAnswer;
        QTest::newRow("the dead-shortcut check") << Action::CheckDeadShortcuts << false << QString();
        QTest::newRow("the icon library there") << Action::OpenIconLibrary << true << noAnswer;
        QTest::newRow("添加图标 from there") << Action::ImportIcon << false << QStringLiteral("磁盘没有及时回答");
    }
    void theWindowKeepsAnswering()
    {
        QFETCH(Action, action);
        QFETCH(bool, libraryOnDisk);
        QFETCH(QString, said);

        m_disk->hang();
        QElapsedTimer started;
        started.start();
        startOnTheDisk(libraryOnDisk);
        QVERIFY2(started.elapsed() < kLongestPause, qPrintable(QStringLiteral("the window took %1 ms to show").arg(started.elapsed())));
        QCOMPARE(state().shortcutIconSprites.size(), 5);

        Heartbeat heartbeat;
        NoticeReader notices;
        const CommandContext c = context();
        const auto centreOf = [this](int k) { return spriteCentre(grid(), state().shortcutIconSprites[k - 1]); };
        switch (action) {
        case Action::ShowSection:
            // The icons wait for nothing: each shows the fallback, its check left to the disk.
            QTRY_COMPARE(app().launcher().grid().pendingIcons(), 0);
            QTest::qWait(200);
            break;
        case Action::StartFile:
            click(grid(), centreOf(1));
            break;
        case Action::OpenFolder:
            click(grid(), centreOf(3));
            break;
        case Action::RunCommandLine:
            click(grid(), centreOf(5));
            break;
        case Action::EditShortcut: {
            EditShortcutDialog dialog(c, 1);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.reject();
            break;
        }
        case Action::DropFiles: {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(onDisk(QStringLiteral("文档.txt"))),
                          QUrl::fromLocalFile(onDisk(QStringLiteral("目录")))});
            const QPoint at(grid()->width() / 2, grid()->height() - 30);
            const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
            QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
            QApplication::sendEvent(grid(), &enter);
            QDragMoveEvent over(at, offered, &data, Qt::LeftButton, {});
            QApplication::sendEvent(grid(), &over);
            QDropEvent drop(at, offered, &data, Qt::LeftButton, {});
            QApplication::sendEvent(grid(), &drop);
            QTRY_VERIFY(!notices.texts.isEmpty());
            QCOMPARE(state().shortcutIconSprites.size(), 5);
            break;
        }
        case Action::Browse:
            state().view.selectedShortcut = 1;
            browseOrCopyAddress(c);
            break;
        case Action::DesktopShortcut:
            state().view.selectedShortcut = 1;
            createDesktopShortcut(c);
            QCOMPARE(QDir(m_home.filePath(QStringLiteral("desktop"))).entryList(QDir::Files), QStringList());
            break;
        case Action::CheckDeadShortcuts: {
            // Not known is not dead: nothing of the disk is listed for deletion.
            DeadShortcutsDialog dialog(c);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isChecking(), 10000);
            QCOMPARE(dialog.list()->count(), 0);
            QVERIFY2(dialog.summary()->text().contains(QStringLiteral("另有 5 个快捷方式所在的磁盘没有及时回答")),
                     qPrintable(dialog.summary()->text()));
            dialog.reject();
            break;
        }
        case Action::OpenIconLibrary:
            runManager([](CategoryManagerDialog &d) {
                QTest::mouseClick(&d.preview(), Qt::LeftButton);
                QVERIFY(d.iconPanel().isOpen());
                QCOMPARE(d.iconPanel().iconCount(), 0);
            });
            break;
        case Action::ImportIcon:
            m_pickers.fileAnswers = {{onDisk(QStringLiteral("图.ico"))}};
            runManager([](CategoryManagerDialog &d) {
                QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("按钮5")), Qt::LeftButton);
            });
            break;
        }
        const auto kept = [&heartbeat] {
            QVERIFY2(heartbeat.longestPause() < kLongestPause,
                     qPrintable(QStringLiteral("the window stopped for %1 ms").arg(heartbeat.longestPause())));
        };
        // The window first: a freeze ends when the disk gives up hanging, and the notice may come then.
        kept();
        if (QTest::currentTestFailed())
            return;
        if (!said.isEmpty()) {
            QTRY_VERIFY(!notices.texts.isEmpty());
            QVERIFY2(notices.texts.constFirst().contains(said), qPrintable(notices.texts.constFirst()));
        } else {
            QTest::qWait(100);
            QVERIFY2(notices.texts.isEmpty(), qPrintable(notices.texts.join(u'\n')));
        }
        kept();

        // Once the disk answers again, so does everything that was left waiting on it.
        m_disk->answer();
        QTRY_COMPARE(app().launcher().grid().pendingTargetChecks(), 0);
    }

    // The shell itself asks the disk with a time limit too, for callers that start an address
    // without looking at it first.
    void theShellSaysTheDiskDidNotAnswer()
    {
        platform::LinuxShell shell;
        m_disk->hang();
        QElapsedTimer asked;
        asked.start();
        const platform::StartOutcome outcome = shell.shellExecute(onDisk(QStringLiteral("程序.sh")));
        QCOMPARE(outcome.problem, platform::StartProblem::NoAnswer);
        QCOMPARE(shell.untrustedLauncher(onDisk(QStringLiteral("启动器.desktop"))), std::nullopt);
        QVERIFY(asked.elapsed() < kLongestPause);
    }
};

QTEST_MAIN(HungDiskTest)
#include "hung_disk_test.moc"
