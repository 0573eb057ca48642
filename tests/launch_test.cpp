/*
 * Tests launchShortcut, which picks how an address is started, applies a shortcut record's run
 * mode and minimise flag, and reports what failed. A RecordingShell stands in for the platform
 * shell and writes each start it is asked for into calls. NoticeCatcher answers the message boxes
 * launchShortcut shows, from a timer that fires inside their modal loop. Shortcut records are
 * appended to one temporary shortcut file through the shared m_files, and each launch is given
 * that file and a record number. The result's minimiseAfter says whether the window goes away
 * after the launch.
 */
#include "shortcuts/launch.h"

#include "byte_names.h"
#include "platform/path_text.h"
#include "platform/shell.h"
#include "shortcuts/shortcut_address.h"
#include "store/data_paths.h"
#include "store/record_file_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using platform::ShowMode;

namespace {

// The notice text shown when a start fails for a missing item or for a command line that does not
// start.
const QString kCannotStart = QStringLiteral("打不开此文件,请检查此文件是否存在!!");

// Gives the tag for a show mode in recorded calls. The empty string covers a value outside the
// four cases.
QString modeName(ShowMode mode)
{
    switch (mode) {
    case ShowMode::Normal:
        return QStringLiteral("normal");
    case ShowMode::Hidden:
        return QStringLiteral("hidden");
    case ShowMode::Minimised:
        return QStringLiteral("min");
    case ShowMode::Maximised:
        return QStringLiteral("max");
    }
    return {};
}

// Records what would have been started instead of starting it.
class RecordingShell final : public platform::Shell
{
public:
    // Command lines are recorded with their show mode in brackets. Returning commandStarts lets a
    // test make the start fail.
    bool runCommandLine(const QString &commandLine, ShowMode mode) override
    {
        calls << QStringLiteral("run %1 [%2]").arg(commandLine, modeName(mode));
        return commandStarts;
    }
    // Opens and executes return outcome. A default outcome draws no notice, as the tests that
    // expect none show.
    platform::StartOutcome shellOpen(const QString &address) override
    {
        calls << QStringLiteral("open ") + address;
        return outcome;
    }
    platform::StartOutcome shellExecute(const QString &address) override
    {
        calls << QStringLiteral("execute ") + address;
        return outcome;
    }
    // Any .desktop address not yet trusted is reported as untrusted, with runs as its command,
    // which launchShortcut shows the user. trustLauncher adds the address, so the next launch is
    // not asked.
    std::optional<QString> untrustedLauncher(const QString &address) override
    {
        return address.endsWith(u".desktop") && !trusted.contains(address) ? std::optional(runs) : std::nullopt;
    }
    void trustLauncher(const QString &address) override { trusted << address; }
    QList<QByteArray> runningExecutableNames() override { return running; }

    QStringList calls;
    bool commandStarts = true;
    QList<QByteArray> running;
    platform::StartOutcome outcome;
    // This command is only returned as text for the question; RecordingShell never runs anything.
    QString runs = QStringLiteral("sh -c 'rm -rf ~'");
    QStringList trusted;
};

// Answers every message box shown while it lives with OK, and remembers what each said.
class NoticeCatcher
{
public:
    // A 5 ms timer polls the active modal widget. A message box's modal loop keeps the event loop
    // running, so the timer fires while the box waits.
    NoticeCatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Between boxes the active modal widget is null or no message box, and that tick does
            // nothing.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Each notice is recorded as title|text|icon number, the form errorNotice builds.
            notices
                << QStringLiteral("%1|%2|%3").arg(box->windowTitle(), box->text()).arg(box->icon());
            QAbstractButton *button = box->button(QMessageBox::Ok);
            // It clicks Ok where the box has one, otherwise the button set in answer, as for
            // questions with yes and no.
            QTest::mouseClick(button ? button : box->button(answer), Qt::LeftButton);
        });
        m_timer.start();
    }
    QStringList notices;
    QMessageBox::StandardButton answer = QMessageBox::No; // to a question

private:
    QTimer m_timer;
};

// The notice expected when a start fails: the title, kCannotStart and the critical icon.
QString errorNotice()
{
    return QStringLiteral("友情提醒|%1|%2").arg(kCannotStart).arg(QMessageBox::Critical);
}

} // namespace

class LaunchTest final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The shortcut file every record is appended to. The one RecordFileService is shared by all
    // the tests.
    QString m_shortcuts;
    RecordFileService m_files;

    // Appends a shortcut record and returns its number.
    int addShortcut(const QString &address, const QString &runMode, const QString &minimise)
    {
        // makeCurrent comes first, because another test may have left the service on a different
        // file. The address goes into field 2, the run mode into field 8 and the minimise flag
        // into field 9.
        m_files.makeCurrent(m_shortcuts);
        m_files.append({QStringLiteral("t"), address, QString(), QStringLiteral("0"), QString(),
                        QString(), QString(), runMode, minimise});
        // The current record's number after the append is what the test launches.
        return m_files.recordNumber();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Builds the items the addresses name: a folder, an empty doc.txt, the shortcut file, and a
    // folder and a file whose names end in byte 0xe9.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
        QFile doc(path(QStringLiteral("doc.txt")));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        m_shortcuts = path(QStringLiteral("lb1lm1sj.sjk"));
        QVERIFY(m_files.create(m_shortcuts, schema::shortcutFields()));
        QVERIFY(m_files.open(m_shortcuts).ok());
        // Named in Latin-1: the bytes are no UTF-8, the shortcut keeps them in its URI form.
        QCOMPARE(::mkdir(QFile::encodeName(path(QStringLiteral("dir"))) + "\xe9", 0755), 0);
        QVERIFY(makeByteNamedFile(QFile::encodeName(path(QStringLiteral("caf"))) + "\xe9.txt"));
    }
    // Removes the entries named in bytes before the temporary folder itself goes.
    void cleanupTestCase() { clearByteNamedFiles(QFile::encodeName(m_dir.path())); }

    // Which start each kind of address gets, and that only command lines get the show mode.
    void startsByTheAddress_data()
    {
        // Each row holds an address, the run-mode field of its record, and the single call
        // expected.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("runMode");
        QTest::addColumn<QString>("call");

        const QString folder = path(QStringLiteral("folder"));
        const QString doc = path(QStringLiteral("doc.txt"));
        // Existing local folders are opened, with or without a trailing slash, and the run mode
        // has no effect.
        QTest::newRow("local folder") << folder << "最大"
                                      << "open " + folder;
        QTest::newRow("local folder with slash") << folder + "/"
                                                 << ""
                                                 << "open " + folder + "/";
        QTest::newRow("root") << "/"
                              << ""
                              << "open /";
        QTest::newRow("home") << "~/"
                              << ""
                              << "open ~/";
        // Local files, program paths, and paths with commas or arguments are executed, again
        // without the show mode.
        QTest::newRow("local file, show mode not applied") << doc << "最大"
                                                           << "execute " + doc;
        QTest::newRow("local program") << "/usr/bin/foo"
                                       << "最小"
                                       << "execute /usr/bin/foo";
        QTest::newRow("local path with a comma") << "/tmp/a,b"
                                                 << ""
                                                 << "execute /tmp/a,b";
        QTest::newRow("local path with arguments") << "/usr/bin/xterm -e top"
                                                   << ""
                                                   << "execute /usr/bin/xterm -e top";
        // pathText turns the raw bytes into the text form the shortcut keeps, and that text must
        // reach the shell unchanged.
        const QString byteFolder = platform::pathText(QFile::encodeName(path(QStringLiteral("dir"))) + "\xe9");
        const QString byteFile = platform::pathText(QFile::encodeName(path(QStringLiteral("caf"))) + "\xe9.txt");
        QTest::newRow("folder named in bytes") << byteFolder << "最大"
                                               << "open " + byteFolder;
        QTest::newRow("file named in bytes") << byteFile << ""
                                             << "execute " + byteFile;
        // A Windows path whose last part has an extension is executed; others are opened. In
        // D:\a.b\c the dot lies in a folder name, not the last part, so the path is opened.
        QTest::newRow("windows program") << "C:\\Windows\\notepad.exe"
                                         << "最大"
                                         << "execute C:\\Windows\\notepad.exe";
        QTest::newRow("windows folder") << "C:\\Program Files"
                                        << "最大"
                                        << "open C:\\Program Files";
        QTest::newRow("dot only before the last backslash") << "D:\\a.b\\c"
                                                            << ""
                                                            << "open D:\\a.b\\c";
        // Shell folder addresses go to the command line with their mode: 最小 gives min, empty gives
        // normal, and 最大 gives max.
        QTest::newRow("explorer computer")
            << "Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"
            << "最小"
            << "run Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D} [min]";
        QTest::newRow("explorer recycle bin")
            << "Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}"
            << ""
            << "run Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E} [normal]";
        QTest::newRow("shell folder without comma")
            << "::{450D8FBA-AD25-11D0-98A8-0800361B1103}"
            << "最大"
            << "run ::{450D8FBA-AD25-11D0-98A8-0800361B1103} [max]";
        // Web and mail addresses, bare www names and relative paths are opened.
        QTest::newRow("web address") << "https://x.y/z"
                                     << "最大"
                                     << "open https://x.y/z";
        QTest::newRow("mail address") << "mailto:a@b.cn"
                                      << ""
                                      << "open mailto:a@b.cn";
        QTest::newRow("www") << "www.baidu.com"
                             << "最大"
                             << "open www.baidu.com";
        QTest::newRow("relative path") << "docs/readme"
                                       << ""
                                       << "open docs/readme";
        // Program names run as command lines, and 非显示, 最小 and 最大 select hidden, min and max.
        QTest::newRow("program by name, hidden") << "notepad"
                                                 << "非显示"
                                                 << "run notepad [hidden]";
        QTest::newRow("program by name, minimised") << "notepad"
                                                    << "最小"
                                                    << "run notepad [min]";
        QTest::newRow("program by name, maximised") << "notepad"
                                                    << "最大"
                                                    << "run notepad [max]";
        // Only an exact match selects a mode. A trailing space or a longer word gives normal, as
        // does 非重复, which is no show mode.
        QTest::newRow("run mode is the whole field") << "notepad"
                                                     << "最大 "
                                                     << "run notepad [normal]";
        QTest::newRow("run mode is not a prefix") << "notepad"
                                                  << "最大化"
                                                  << "run notepad [normal]";
        QTest::newRow("no repeat shows normally") << "notepad"
                                                  << "非重复"
                                                  << "run notepad [normal]";
        // The text reaches runCommandLine as it is, quotes and substitutions included.
        QTest::newRow("shell characters stay in the command line")
            << "xterm -e 'ls; rm x' && $(touch y) `id`"
            << ""
            << "run xterm -e 'ls; rm x' && $(touch y) `id` [normal]";
        // An empty address still makes one command-line call, with an empty line.
        QTest::newRow("empty address") << ""
                                       << ""
                                       << "run  [normal]";
    }
    void startsByTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, runMode);
        QFETCH(QString, call);
        RecordingShell shell;
        NoticeCatcher catcher;
        // The minimise flag is false, so minimiseAfter must stay false.
        const int record = addShortcut(address, runMode, schema::kFalse);
        const LaunchResult result =
            launchShortcut(shell, m_files, address, m_shortcuts, true, record);
        // Exactly one start happens, and no notice is shown.
        QCOMPARE(shell.calls, QStringList{call});
        QCOMPARE(catcher.notices, QStringList());
        QVERIFY(!result.minimiseAfter);
    }

    // "浏览文件/目录" and "属性" show the item a name in bytes names, without its last "/".
    void locatesANameInBytes()
    {
        // With two trailing slashes both are dropped, and a path where nothing exists gives an
        // empty string.
        const QByteArray folder = QFile::encodeName(path(QStringLiteral("dir"))) + "\xe9";
        const QByteArray file = QFile::encodeName(path(QStringLiteral("caf"))) + "\xe9.txt";
        QCOMPARE(localItem(platform::pathText(folder + "//")), platform::pathText(folder));
        QCOMPARE(localItem(platform::pathText(file)), platform::pathText(file));
        QCOMPARE(localItem(platform::pathText(file + "x")), QString());
    }

    // "非重复": a running process of the same file name, compared exactly, keeps it from starting.
    void noRepeat_data()
    {
        // Each row holds an address, the executable names the shell reports as running, and the
        // calls expected.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<QByteArray>>("running");
        QTest::addColumn<QStringList>("calls");

        using Names = QList<QByteArray>;
        // The last part of the path matches a running name exactly, so nothing starts.
        QTest::newRow("running") << "/opt/tools/x.exe" << Names{"bash", "x.exe"} << QStringList();
        // The comparison is case-sensitive, even for a Windows path.
        QTest::newRow("case differs")
            << "/opt/tools/x.exe" << Names{"X.EXE"} << QStringList{"execute /opt/tools/x.exe"};
        QTest::newRow("windows path, running")
            << "C:\\Tools\\x.exe" << Names{"x.exe"} << QStringList();
        QTest::newRow("windows path, case differs")
            << "C:\\Tools\\x.exe" << Names{"X.EXE"} << QStringList{"execute C:\\Tools\\x.exe"};
        QTest::newRow("program by name, running") << "gedit" << Names{"gedit"} << QStringList();
        // A name that only begins a running name does not match.
        QTest::newRow("name is only a prefix")
            << "gedit" << Names{"gedit-bin"} << QStringList{"run gedit [normal]"};
        QTest::newRow("chinese name, running")
            << "/opt/工具/记事本" << Names{"记事本"} << QStringList();
        // A name in bytes is compared with the running name as bytes.
        QTest::newRow("name in bytes, running")
            << platform::pathText("/opt/tools/caf\xe9") << Names{"caf\xe9"} << QStringList();
        QTest::newRow("nothing running")
            << "/opt/tools/x.exe" << Names{} << QStringList{"execute /opt/tools/x.exe"};
        // A folder address ending in / has an empty name, which does not match even an empty
        // running name.
        QTest::newRow("folder address has no name")
            << "/media/usb/" << Names{""} << QStringList{"execute /media/usb/"};
    }
    void noRepeat()
    {
        QFETCH(QString, address);
        QFETCH(QList<QByteArray>, running);
        QFETCH(QStringList, calls);
        RecordingShell shell;
        shell.running = running;
        NoticeCatcher catcher;
        // The record has 非重复 and the minimise flag set.
        const int record = addShortcut(address, QStringLiteral("非重复"), schema::kTrue);
        const LaunchResult result =
            launchShortcut(shell, m_files, address, m_shortcuts, true, record);
        QCOMPARE(shell.calls, calls);
        QCOMPARE(catcher.notices, QStringList());
        QVERIFY(result.minimiseAfter); // the window goes away whether or not something started
    }

    // Only the exact flag 真 asks to minimise; 假, an empty field, and 真 with a trailing space do
    // not.
    void minimiseAfterOnlyForTrue_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("minimise");
        QTest::newRow("true") << "真" << true;
        QTest::newRow("false") << "假" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("true with a space") << "真 " << false;
    }
    void minimiseAfterOnlyForTrue()
    {
        QFETCH(QString, flag);
        QFETCH(bool, minimise);
        RecordingShell shell;
        // No NoticeCatcher is needed, since opening an address with the default outcome shows no
        // box.
        const int record = addShortcut(QStringLiteral("www.baidu.com"), QString(), flag);
        QCOMPARE(launchShortcut(shell, m_files, QStringLiteral("www.baidu.com"), m_shortcuts, true,
                                record)
                     .minimiseAfter,
                 minimise);
        QCOMPARE(shell.calls, QStringList{"open www.baidu.com"});
    }

    // A start from the search results: fields 8 and 9 play no part.
    void withoutRecordStartsPlainly()
    {
        // These records have the hidden and no-repeat modes and the minimise flag set. Launched
        // with false, their fields are ignored.
        const int hidden =
            addShortcut(QStringLiteral("notepad"), QStringLiteral("非显示"), schema::kTrue);
        const int noRepeat =
            addShortcut(QStringLiteral("gedit"), QStringLiteral("非重复"), schema::kTrue);
        RecordingShell shell;
        // Both programs are reported running, yet each is started, so the no-repeat check is off.
        shell.running = {"notepad", "gedit"};
        QVERIFY(
            !launchShortcut(shell, m_files, QStringLiteral("notepad"), m_shortcuts, false, hidden)
                 .minimiseAfter);
        QVERIFY(
            !launchShortcut(shell, m_files, QStringLiteral("gedit"), m_shortcuts, false, noRepeat)
                 .minimiseAfter);
        // No shortcut file with record 0 behaves the same way.
        QVERIFY(!launchShortcut(shell, m_files, QStringLiteral("gedit"), QString(), false, 0)
                     .minimiseAfter);
        QCOMPARE(shell.calls,
                 (QStringList{"run notepad [normal]", "run gedit [normal]", "run gedit [normal]"}));
    }

    // A record that cannot be read (a missing file, a number past the end) gives a plain start.
    void unreadableRecordStartsPlainly()
    {
        RecordingShell shell;
        shell.running = {"notepad"};
        // Record 10000 lies past the end of the file, and none.sjk does not exist. Both give a
        // normal start with no minimise, though notepad is reported running.
        QVERIFY(!launchShortcut(shell, m_files, QStringLiteral("notepad"), m_shortcuts, true, 10000)
                     .minimiseAfter);
        QVERIFY(!launchShortcut(shell, m_files, QStringLiteral("notepad"),
                                path(QStringLiteral("none.sjk")), true, 1)
                     .minimiseAfter);
        QCOMPARE(shell.calls, (QStringList{"run notepad [normal]", "run notepad [normal]"}));
    }

    // What the shell could not start is reported with its reason, and only then.
    void reportsWhyNothingStarted_data()
    {
        // Each row holds a StartProblem, the detail the shell returns, and the notice text
        // expected. The detail appears in the text, except for a missing item, which gets
        // kCannotStart.
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("text");
        using platform::StartProblem;
        QTest::newRow("gone") << int(StartProblem::Missing) << "/gone" << kCannotStart;
        QTest::newRow("pipe") << int(StartProblem::NotRegularFile) << "/tmp/p"
                              << "“/tmp/p”不是文件或文件夹，无法打开。";
        QTest::newRow("no launcher") << int(StartProblem::NotLauncher) << "/a/x.desktop"
                                     << "“/a/x.desktop”不是启动器文件，无法启动。";
        QTest::newRow("program missing") << int(StartProblem::ProgramMissing) << "nosuchprog"
                                         << "找不到启动器要运行的程序“nosuchprog”，请检查它是否已安装。";
        QTest::newRow("no handler") << int(StartProblem::NoHandler) << "javascript:alert(1)"
                                    << "没有能打开“javascript:alert(1)”的程序，或者它没能启动。";
    }
    void reportsWhyNothingStarted()
    {
        QFETCH(int, problem);
        QFETCH(QString, detail);
        QFETCH(QString, text);
        // A local file, a web address and a Windows program reach the shell by different calls,
        // and each failure is reported the same way.
        for (const QString &address : {path(QStringLiteral("doc.txt")), QStringLiteral("https://x.y/"),
                                       QStringLiteral("C:\\a\\b.exe")}) {
            RecordingShell shell;
            shell.outcome = {platform::StartProblem(problem), detail};
            NoticeCatcher catcher;
            // There is no shortcut file and record 0 is used, so only the reporting is under test.
            launchShortcut(shell, m_files, address, QString(), false, 0);
            QCOMPARE(catcher.notices, QStringList{QStringLiteral("友情提醒|%1|%2").arg(text).arg(QMessageBox::Critical)});
        }
    }

    // A launcher file that is neither executable nor trusted: the user is asked once, shown
    // what it runs; no starts nothing, yes marks it trusted and starts it.
    void asksBeforeAnUntrustedLauncher()
    {
        // The file need not exist, because RecordingShell decides from the name alone.
        const QString entry = path(QStringLiteral("run.desktop"));
        RecordingShell shell;
        {
            // With the default answer No, the user is asked once, and nothing is trusted or
            // started.
            NoticeCatcher catcher;
            launchShortcut(shell, m_files, entry, QString(), false, 0);
            QCOMPARE(catcher.notices.size(), 1);
            QVERIFY(catcher.notices[0].contains(shell.runs));
            QVERIFY(catcher.notices[0].contains(u"run.desktop"));
            QCOMPARE(shell.calls, QStringList());
            QCOMPARE(shell.trusted, QStringList());
        }
        // With answer Yes, the first launch asks, marks the file trusted and starts it. The second
        // launch finds it trusted and starts it without asking.
        for (int i = 0; i < 2; ++i) {
            NoticeCatcher catcher;
            catcher.answer = QMessageBox::Yes;
            launchShortcut(shell, m_files, entry, QString(), false, 0);
            QCOMPARE(catcher.notices.size(), i == 0 ? 1 : 0); // asked once
        }
        QCOMPARE(shell.trusted, QStringList{entry});
        QCOMPARE(shell.calls, (QStringList{"execute " + entry, "execute " + entry}));
    }

    // However long the command a launcher runs (here 100 kB in one word, a line break in it),
    // the question fits the screen: the command broken into short lines, its middle left out,
    // the whole of it in the box's details, which scroll.
    void theQuestionFitsTheScreenWhateverItRuns()
    {
        // This test polls for itself so it can keep the box's text, details and frame before
        // answering No.
        const QString entry = path(QStringLiteral("long.desktop"));
        RecordingShell shell;
        shell.runs =
            QStringLiteral("sh -c '") + QString(100 * 1024, u'x') + QStringLiteral("\nrm -rf ~'");
        QString text, details;
        QRect box;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *notice = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // It waits until the box is shown, so the frame has its final size.
            if (!notice || !notice->isVisible())
                return;
            text = notice->text();
            details = notice->detailedText();
            box = notice->frameGeometry();
            QTest::mouseClick(notice->button(QMessageBox::No), Qt::LeftButton);
        });
        poll.start(5);
        launchShortcut(shell, m_files, entry, QString(), false, 0);
        QVERIFY(!text.isEmpty());
        // The box must fit the available area of the primary screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(box.width() <= screen.width() && box.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        // The text stays short although the command holds over 100 000 characters. It keeps the
        // start and the end, plus a line with the full length.
        QVERIFY(text.size() < 1000);
        QVERIFY(text.contains(u"sh -c 'xxx"));
        QVERIFY(text.contains(QStringLiteral("\u240Arm -rf ~'"))); // the line break shown, not made
        QVERIFY(text.contains(QStringLiteral("命令共 %1 个字符").arg(shell.runs.size())));
        // The details hold the whole command, with each line break replaced by U+240A.
        QCOMPARE(details, QString(shell.runs).replace(u'\n', QChar(0x240A)));
        // The question was answered No, so nothing started.
        QCOMPARE(shell.calls, QStringList());
    }

    // A command line that cannot start is reported; the window still goes away when asked.
    void reportsACommandLineThatCannotStart()
    {
        // Every command line fails to start, while opens and executes keep the default outcome.
        RecordingShell shell;
        shell.commandStarts = false;
        const QStringList addresses{
            "notepad",       "Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
            "/no/such/file", "C:\\no\\such.exe",
            "no.such.site",  "x:y"};
        for (const QString &address : addresses) {
            NoticeCatcher catcher;
            const int record = addShortcut(address, QString(), schema::kTrue);
            QVERIFY(
                launchShortcut(shell, m_files, address, m_shortcuts, true, record).minimiseAfter);
            // The call the address got decides whether a notice is expected: only a failed command
            // line is reported.
            const bool commandLine = shell.calls.last().startsWith(u"run ");
            QCOMPARE(catcher.notices, commandLine ? QStringList{errorNotice()} : QStringList());
        }
        // There is one call per address, so a failed start is not retried another way.
        QCOMPARE(shell.calls.size(), addresses.size());
    }
};

// QTEST_MAIN builds the QApplication the message boxes need. The moc include supplies the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
