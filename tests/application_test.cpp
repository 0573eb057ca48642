/*
 * Starts an Application over a fresh temporary folder in each slot, creating the window, a tray
 * icon and the files under sjk/. Each slot checks what the user sees and what stays on disk:
 * window size, place and flags, the notices shown, and the file bytes before and after. Where a
 * slot needs data from an earlier run, an inner scope ends the first Application before the next
 * one opens the same folder. BoxCloser records and dismisses every message box, so slots that
 * expect a notice run without anyone at the screen.
 */
#include "app/application.h"
#include "app/main_window.h"
#include "store/first_start.h"
#include "store/settings.h"
#include "view/launcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Closes every message box that shows up and keeps its text.
class BoxCloser : public QObject
{
public:
    // Polling replaces a hook on the box itself: every 5 ms the active modal widget is checked, so
    // boxes are only seen while an event loop runs, as inside the box's own exec or a QTRY wait.
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Any other modal widget is left open, and texts and icons grow together, one entry
            // per box.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                icons.append(box->icon());
                box->accept();
            }
        });
        m_timer.start(5);
    }
    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

class ApplicationTest final : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesTheDataAndShowsTheWindow()
    {
        QTemporaryDir dir;
        Application app(dir.path());
        app.window().show();
        // The test expects std::nullopt when the window was made without error.
        QCOMPARE(app.createWindow(), std::nullopt);
        QVERIFY(app.window().isReady());
        // A first start must create sjk/lbzl.sjk inside the given folder.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))));
        // With no stored settings the window takes 260 by 500 at 50,50, stays on top and has no
        // frame.
        QCOMPARE(app.window().size(), QSize(260, 500));
        QCOMPARE(app.window().pos(), QPoint(50, 50));
        QVERIFY(app.window().windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(app.window().windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(app.window().isVisible());
    }

    // The window is drawn first; the tray icon and the pointer gesture, which wait on the
    // desktop, come right after its first frame.
    void desktopServicesFollowTheFirstFrame()
    {
        QTemporaryDir dir;
        Application app(dir.path());
        // prepareWindow alone must not make the tray icon; it stays absent even right after
        // showWindow.
        QCOMPARE(app.prepareWindow(), std::nullopt);
        QVERIFY(!app.trayIcon());
        app.showWindow();
        QVERIFY(!app.trayIcon());
        // QTRY_VERIFY polls the event loop, so the icon may arrive only after the first frame is
        // drawn.
        QTRY_VERIFY(app.trayIcon());
        QVERIFY(app.window().isVisible());
        QCOMPARE(app.window().pos(), QPoint(50, 50));
    }

    void storedSizeAndPlaceAreUsed()
    {
        QTemporaryDir dir;
        {
            // The braces end this Application before the second one reads the same folder.
            Application first(dir.path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowWidth),
                                 QStringLiteral("999")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowHeight),
                                 QStringLiteral("640")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowLeft),
                                 QStringLiteral("-30")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowLevel),
                                 QStringLiteral("2")));
        }
        Application app(dir.path());
        app.window().show();
        QCOMPARE(app.createWindow(), std::nullopt);
        // Worked case: width 999 is cut to the maximum 460, height 640 lies within 400..700 and is
        // kept, and left -30 becomes 0.
        QCOMPARE(app.window().size(), QSize(460, 640)); // within the size limits
        QCOMPARE(app.window().x(), 0);
        // A stored WindowLevel of 2 leaves the window without the stays-on-top flag.
        QVERIFY(!(app.window().windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(app.window().isVisible());
        QCOMPARE(app.window().minimumSize(), QSize(260, 400));
        QCOMPARE(app.window().maximumSize(), QSize(460, 700));
    }

    void aFolderThatCannotHoldDataEndsTheProgramWithANotice()
    {
        QTemporaryDir dir;
        // A plain file named sjk stands where the data folder must go, so the store cannot be
        // made.
        QFile blocker(dir.filePath(QStringLiteral("sjk")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BoxCloser closer;
        Application app(dir.path());
        // run must return 1 after exactly one critical box with this text.
        QCOMPARE(app.run(), 1);
        QCOMPARE(closer.texts,
                 QStringList{QStringLiteral("错误:bcsj,创建数据库失败!,请检查是否程序文件夹错误")});
        QCOMPARE(closer.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    }

    void anUnreadableFileIsReportedOnceAndTheProgramGoesOn()
    {
        QTemporaryDir dir;
        {
            Application first(dir.path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
        }
        const QString settings = dir.filePath(QStringLiteral("sjk/bcsj.sjk"));
        QFile f(settings);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Flipping one bit near the end makes the file unreadable without changing its length.
        bytes[bytes.size() - 5] ^= 0x04;
        f.seek(0);
        f.write(bytes);
        f.close();

        BoxCloser closer;
        Application app(dir.path());
        app.window().show();
        QCOMPARE(app.createWindow(), std::nullopt);
        // QTRY waits until the box has been seen and closed.
        QTRY_COMPARE(closer.texts.size(), 1);
        QVERIFY(closer.texts[0].contains(QStringLiteral("bcsj.sjk")));
        // The unreadable settings fall back to the default 260 by 500.
        QCOMPARE(app.window().size(), QSize(260, 500));
        QVERIFY(app.window().isReady());
        QFile after(settings);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The damaged file must stay byte for byte as damaged; the program does not rewrite it.
        QCOMPARE(after.readAll(), bytes);
    }

    void aWrongPasswordIsToldOnceWithTheNumberOfFilesAndTheSetting()
    {
        QTemporaryDir dir;
        {
            Application first(dir.path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
        }
        // The category file's bytes are taken before the wrong password is set, to prove later
        // that it was not rewritten.
        const QByteArray categories = readAll(dir.filePath(QStringLiteral("sjk/lbzl.sjk")));
        // The wrong password reaches the program through this environment variable.
        qputenv("KANDRELO_RECORD_PASSWORD", "not the one");
        BoxCloser closer;
        {
            Application app(dir.path());
            app.window().show();
            QCOMPARE(app.createWindow(), std::nullopt);
            QTRY_COMPARE(closer.texts.size(), 1);
            // Opening another category after the notice must not raise a second box.
            app.launcher().showCategory(2);
            QTest::qWait(50);
        }
        // Emptied so the wrong value does not carry into the slots that run after this one in the
        // same process.
        qputenv("KANDRELO_RECORD_PASSWORD", "");
        QCOMPARE(closer.texts.size(), 1);
        const QString text = closer.texts[0];
        QVERIFY2(text.contains(QStringLiteral("8 个数据文件无法读取")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("数据密码不对")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("KANDRELO_RECORD_PASSWORD")), qPrintable(text));
        // The notice must not echo the password value itself.
        QVERIFY2(!text.contains(QStringLiteral("not the one")), qPrintable(text));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))), categories);
    }

    // Copies a sync tool left in sjk/ are told once, with the file in use; a copy that cannot
    // be read is not taken for one of ours, and no copy is touched.
    void copiesFromSyncToolsAreToldOnceAndLeftAlone()
    {
        QTemporaryDir dir;
        {
            Application first(dir.path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
        }
        // A copy of lb1lm1sj.sjk under a sync-conflict style name, plus a file whose name looks
        // like a copy of lbzl.sjk but whose contents are not a record file.
        const QString copy =
            dir.filePath(QStringLiteral("sjk/lb1lm1sj.sync-conflict-20261214-101010-ABCDEFG.sjk"));
        const QString garbled = dir.filePath(QStringLiteral("sjk/lbzl (1).sjk"));
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("sjk/lb1lm1sj.sjk")), copy));
        QFile g(garbled);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("not a record file");
        g.close();
        const QByteArray copyBytes = readAll(copy);

        BoxCloser closer;
        {
            Application app(dir.path());
            app.window().show();
            QCOMPARE(app.createWindow(), std::nullopt);
            QTRY_COMPARE(closer.texts.size(), 1);
            QTest::qWait(50);
        }
        QCOMPARE(closer.texts.size(), 1);
        const QString text = closer.texts[0];
        // One notice must list both copies, each paired with the file in use.
        QVERIFY2(text.contains(QStringLiteral("同步冲突副本")), qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral(
                "lb1lm1sj.sync-conflict-20261214-101010-ABCDEFG.sjk（正在使用的是 lb1lm1sj.sjk）")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("lbzl (1).sjk（正在使用的是 lbzl.sjk）")),
                 qPrintable(text));
        // Neither copy may be changed, deleted or merged.
        QCOMPARE(readAll(copy), copyBytes);
        QCOMPARE(readAll(garbled), QByteArray("not a record file"));
    }

    void aLaterStartWritesNothing()
    {
        QTemporaryDir dir;
        {
            Application first(dir.path());
            first.window().show();
            QCOMPARE(first.createWindow(), std::nullopt);
        }
        const QString data = dir.filePath(QStringLiteral("sjk"));
        // Each entry is a file name followed by its contents in hex, sorted by name, so any
        // rewrite or new file changes the list.
        auto snapshot = [&] {
            QStringList files;
            for (const QString &name : QDir(data).entryList(QDir::Files, QDir::Name))
                files.append(name + QString::fromLatin1(readAll(data + u'/' + name).toHex()));
            return files;
        };
        const QStringList before = snapshot();
        BoxCloser closer;
        {
            Application app(dir.path());
            app.window().show();
            QCOMPARE(app.createWindow(), std::nullopt);
            QTest::qWait(50);
        }
        // Every save draws a new nonce: a file written again, even unchanged, would differ.
        QCOMPARE(snapshot(), before);
        // A normal later start shows no box at all.
        QCOMPARE(closer.texts, QStringList());
    }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a missing file compares equal to an
        // empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// QTEST_MAIN builds the application object and runs each private slot in order.
QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
