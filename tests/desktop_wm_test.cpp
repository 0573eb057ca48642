#include "app/application.h"
#include "app/command_wiring.h"
#include "app/desktop_keys.h"
#include "app/docking.h"
#include "app/main_window.h"
#include "platform/file_properties.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "program_folder.h"
#include "shortcuts/file_properties_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

#include <unistd.h>

// Xlib last: its macros clash with Qt's names and ours.
#include "test_desktop.h"

#include <X11/Xlib.h>

namespace {
// Qt's coordinates are device-independent; X11's, xdotool's and the window manager's are the
// screen's pixels (twice as many at QT_SCALE_FACTOR=2).
qreal scale()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}
int screenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}
// Where the pointer is away from the window at every edge.
QPoint away()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.width() / 2, screen.height() - 40};
}
QRect logical(const QRect &pixels)
{
    return {QPoint(qRound(pixels.x() / scale()), qRound(pixels.y() / scale())),
            QSize(qRound(pixels.width() / scale()), qRound(pixels.height() / scale()))};
}

// Real pointer and key input through the X server's XTEST extension.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
bool pointerTo(QPoint p)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(qRound(p.x() * scale())),
                    QString::number(qRound(p.y() * scale()))});
}
bool press(const QString &keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

const QString kStartedTitle = QStringLiteral("a started window");

// The window manager's word on a window: its _NET_WM_STATE atoms by name, and "Iconic" when its
// WM_STATE says the window is minimised.
QStringList windowStates(unsigned long window)
{
    Display *d = XOpenDisplay(nullptr);
    QStringList states;
    const auto read = [&](const char *name, auto use) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 64, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data) {
            use(reinterpret_cast<unsigned long *>(data), count);
            XFree(data);
        }
    };
    read("_NET_WM_STATE", [&](unsigned long *atoms, unsigned long count) {
        for (unsigned long i = 0; i < count; ++i)
            if (char *name = XGetAtomName(d, Atom(atoms[i]))) {
                states.append(QString::fromLatin1(name));
                XFree(name);
            }
    });
    read("WM_STATE", [&](unsigned long *state, unsigned long count) {
        if (count > 0 && state[0] == 3) // IconicState
            states.append(QStringLiteral("Iconic"));
    });
    XCloseDisplay(d);
    return states;
}

enum class Edge
{
    Left,
    Right,
    Top
};
} // namespace

Q_DECLARE_METATYPE(Edge)
Q_DECLARE_METATYPE(platform::ShowMode)

// The launcher under a real window manager with a panel and its notification area, driven by
// real pointer and key input, and judged by where the window manager really has the window.
class DesktopWmTest final : public QObject
{
    Q_OBJECT

private:
    TestDesktop m_desktop;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;

    MainWindow &window() { return m_app->window(); }
    Docking &docking() { return m_app->docking(); }
    // With KANDRELO_SHOTS set to a folder, a picture of the whole screen to look at.
    static void shoot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("KANDRELO_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(200); // let the window manager and the panel draw; only for the picture
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name +
                                                             QStringLiteral(".png"));
    }
    // Where the window manager has put the window.
    QRect frame() { return logical(m_desktop.frameOf(window().winId())); }
    // The text box of the quick-locate dialog when it is open.
    static QLineEdit *findTypedBox()
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->isVisible() ? modal->findChild<QLineEdit *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(m_desktop.start(), qPrintable(m_desktop.failure()));
        qInfo("window manager: %s", qPrintable(m_desktop.windowManager()));
    }
    void init()
    {
        QVERIFY(pointerTo(away()));
        m_dir = std::make_unique<QTemporaryDir>();
        copyShippedIcons(m_dir->path());
        m_app = std::make_unique<Application>(m_dir->path());
        window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QTRY_COMPARE(frame().topLeft(), QPoint(50, 50));
        QTRY_VERIFY(m_app->trayIcon()->isShown());
    }
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
    }

    // Docked at each edge: the window hides to as thin a strip as the window manager allows
    // once the pointer is away, and comes out when the pointer reaches the screen's edge at the
    // window's height, again and again.
    void docksAtEachEdge_data()
    {
        QTest::addColumn<Edge>("edge");
        QTest::newRow("left") << Edge::Left;
        QTest::newRow("right") << Edge::Right;
        QTest::newRow("top") << Edge::Top;
    }
    void docksAtEachEdge()
    {
        QFETCH(Edge, edge);
        const int w = window().width(), h = window().height();
        const int top = 20, topLeft = screenWidth() / 2 + 150;
        const QPoint place = edge == Edge::Left    ? QPoint(0, top)
                             : edge == Edge::Right ? QPoint(screenWidth() - w, top)
                                                   : QPoint(topLeft, 0);
        const QPoint atEdge = edge == Edge::Left    ? QPoint(0, top + h / 2)
                              : edge == Edge::Right ? QPoint(screenWidth() - 1, top + h / 2)
                                                    : QPoint(topLeft + w / 2, 0);
        // How much of the window the screen shows, across the edge.
        const auto shown = [&](const QRect &f) {
            return edge == Edge::Left    ? f.x() + f.width()
                   : edge == Edge::Right ? screenWidth() - f.x()
                                         : f.y() + f.height();
        };
        const int whole = edge == Edge::Top ? h : w;
        window().move(place);
        QTRY_VERIFY(docking().isEdgeWatchRunning());
        for (int round = 0; round < 3; ++round) {
            QVERIFY(pointerTo(away()));
            QTRY_VERIFY_WITH_TIMEOUT(docking().isHiddenAtEdge(), 3000);
            QTRY_VERIFY(shown(frame()) < whole / 5);
            // What the program learnt of the strip is what the screen shows.
            const auto strip = [&] {
                const EdgeStrips strips = docking().edgeStrips();
                return edge == Edge::Left    ? strips.left
                       : edge == Edge::Right ? strips.right
                                             : strips.top;
            };
            QTRY_COMPARE(strip(), std::max(shown(frame()), 2));
            if (round == 0) {
                qInfo("strip left on the screen: %d px of %d", shown(frame()), whole);
                shoot(QStringLiteral("docked-") + QString::fromLatin1(QTest::currentDataTag()));
            }

            QElapsedTimer out;
            out.start();
            QVERIFY(pointerTo(atEdge));
            QTRY_COMPARE_WITH_TIMEOUT(shown(frame()), whole, 3000);
            qInfo("out after %lld ms", out.elapsed());
            QVERIFY(!docking().isHiddenAtEdge());
        }
    }

    // The show/hide key shows the window from every state it can be in, and hides it only when
    // it is in front.
    void theShowHideKeyShowsFromEveryState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("hidden at the right edge") << QStringLiteral("docked");
        QTest::newRow("slid away") << QStringLiteral("slid");
        QTest::newRow("minimised") << QStringLiteral("minimised");
        QTest::newRow("behind another window") << QStringLiteral("behind");
    }
    void theShowHideKeyShowsFromEveryState()
    {
        QFETCH(QString, state);
        QWidget other;
        if (state == u"docked") {
            window().move(screenWidth() - window().width(), 20);
            QTRY_VERIFY_WITH_TIMEOUT(docking().isHiddenAtEdge(), 3000);
        } else if (state == u"slid") {
            // From the front, and the key pressed as soon as the window is gone, as a user
            // who pressed it once too often would.
            window().activateWindow();
            QTRY_VERIFY(window().isActiveWindow());
            docking().slideAway();
            QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        } else if (state == u"minimised") {
            window().showMinimized();
            QTRY_VERIFY(window().isMinimized());
        } else {
            other.setGeometry(0, 0, 800, 700);
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
        }
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QTRY_VERIFY(!docking().isHiddenAtEdge());
        QTRY_VERIFY(window().isVisible());
        QTRY_VERIFY(!window().isMinimized());
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);
        // In front, and with the keyboard: the window manager made it the active window, and
        // a letter typed next reaches it (and opens quick locate).
        QTRY_VERIFY_WITH_TIMEOUT(window().isActiveWindow(), 3000);
        QTRY_COMPARE(m_desktop.activeWindow(), window().winId());
        QTRY_VERIFY(m_desktop.hasKeyboardFocus(window().winId()));
        // Wholly on the screen, where the window manager has it.
        QTRY_VERIFY(QGuiApplication::primaryScreen()->geometry().contains(frame()));
        shoot(QStringLiteral("key-") + state);
        // The dialog runs its own event loop: it is read and closed from a timer.
        QString typed;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &look, [&] {
            if (QLineEdit *box = findTypedBox()) {
                typed = box->text();
                QApplication::activeModalWidget()->close();
            }
        });
        look.start(20);
        QVERIFY(press(QStringLiteral("k")));
        QTRY_COMPARE(typed, QStringLiteral("k"));
        look.stop();
        QTRY_VERIFY(window().isActiveWindow());

        // In front: the key sends it away.
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
    }

    // The tray icon in the panel: a right click opens its menu, a left click toggles the window.
    void theTrayIconHasAMenuAndToggles()
    {
        // In the panel along the bottom once the panel has taken it in.
        QTRY_VERIFY_WITH_TIMEOUT(m_app->trayIcon()->geometry().top() >
                                     QGuiApplication::primaryScreen()->geometry().height() * 9 / 10,
                                 10000);
        const QRect icon = m_app->trayIcon()->geometry();
        const QPoint centre = icon.center();
        qInfo("tray icon at %d,%d %dx%d", icon.x(), icon.y(), icon.width(), icon.height());
        QVERIFY(pointerTo(centre) && xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QMenu &menu = m_app->trayMenu();
        QTRY_VERIFY(menu.isVisible());
        QStringList texts;
        for (const QAction *a : menu.actions())
            if (!a->isSeparator())
                texts.append(a->text());
        QCOMPARE(texts.first(), QStringLiteral("显示/隐藏"));
        QVERIFY(texts.contains(QStringLiteral("总在最上(&Z)")));
        QVERIFY(texts.contains(QStringLiteral("显示/隐藏热键(&K)...")));
        QCOMPARE(texts.last(), QStringLiteral("退出程序(&X)"));
        // Wholly on the screen, above the panel.
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(menu.geometry()));
        shoot(QStringLiteral("tray-menu"));
        QVERIFY(press(QStringLiteral("Escape")));
        QTRY_VERIFY(!menu.isVisible());

        window().activateWindow();
        QTRY_VERIFY(window().isActiveWindow());
        QVERIFY(pointerTo(centre) && xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        // A second click that soon would be a double click, which counts once.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);
        QTRY_VERIFY(window().isVisible());
        QTRY_COMPARE(window().pos(), QPoint(50, 50));
        shoot(QStringLiteral("tray-restored"));
        QTRY_COMPARE(frame().topLeft(), QPoint(50, 50));
    }

    // The program's own properties dialog under the window manager: on the screen, its values
    // whole.
    void thePropertiesDialog()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("一份很长名字的报告（第二版）.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(123456, 'x'));
        f.close();
        const QString link = dir.filePath(QStringLiteral("报告的链接"));
        QVERIFY(QFile::link(file, link));
        const std::optional<platform::FileProperties> properties =
            platform::readFileProperties(link);
        QVERIFY(properties);
        FilePropertiesDialog dialog(m_app->commands().context(), *properties);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTRY_VERIFY(QGuiApplication::primaryScreen()->geometry().contains(
            logical(m_desktop.frameOf(dialog.winId()))));
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->text()));
        shoot(QStringLiteral("properties"));
        dialog.confirmButton()->click();
    }

    // A program started from a command line with a show mode gets it on its first window, from
    // the window manager.
    void startModesReachTheFirstWindow_data()
    {
        QTest::addColumn<platform::ShowMode>("mode");
        QTest::addColumn<QString>("state");
        QTest::newRow("最大") << platform::ShowMode::Maximised
                              << QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT");
        QTest::newRow("最小") << platform::ShowMode::Minimised << QStringLiteral("Iconic");
        QTest::newRow("非显示") << platform::ShowMode::Hidden << QStringLiteral("Iconic");
    }
    void startModesReachTheFirstWindow()
    {
        QFETCH(platform::ShowMode, mode);
        QFETCH(QString, state);
        const std::unique_ptr<platform::Shell> shell = platform::createShell();
        QVERIFY(shell->runCommandLine(
            QStringLiteral("'%1' --a-window").arg(QCoreApplication::applicationFilePath()), mode));
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--name"), kStartedTitle});
        QVERIFY(search.waitForFinished(20000));
        const unsigned long id =
            search.readAllStandardOutput().split('\n').first().trimmed().toULong();
        QVERIFY(id != 0);
        QTRY_VERIFY2_WITH_TIMEOUT(windowStates(id).contains(state),
                                  qPrintable(windowStates(id).join(u' ')), 5000);
        QProcess pid;
        pid.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), QString::number(id)});
        QVERIFY(pid.waitForFinished());
        QVERIFY(::kill(pid.readAllStandardOutput().trimmed().toInt(), SIGTERM) == 0);
        QTRY_VERIFY(QProcess::execute(
                        QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--name"), kStartedTitle}) != 0);
    }

    // The program ends once its window is closed through the window manager, as its close
    // button and "退出程序(X)" close it, with its data on the disk.
    void closingTheWindowEndsTheProgram()
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath(QStringLiteral("kandrelo"));
        if (::link(KANDRELO_EXE, QFile::encodeName(exe).constData()) != 0)
            QVERIFY(QFile::copy(QStringLiteral(KANDRELO_EXE), exe));
        copyShippedIcons(dir.path());
        // The show/hide key is let go here for the while: held by this test's own launcher, it
        // would have the started one say so at start, in a box of its own.
        DesktopKeys &keys = m_app->desktopKeys();
        const std::optional<QKeyCombination> held = keys.showHideKey();
        keys.setShowHideKey(std::nullopt);
        const auto takeBack = qScopeGuard([&] { keys.setShowHideKey(held); });
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(exe, {});
        QVERIFY(program.waitForStarted());
        // Its main window, not its tray icon's.
        unsigned long id = 0;
        const auto findWindow = [&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--pid"), QString::number(program.processId())});
            search.waitForFinished();
            for (const QByteArray &line : search.readAllStandardOutput().split('\n'))
                if (const unsigned long w = line.trimmed().toULong();
                    w && m_desktop.frameOf(w).width() > 100)
                    id = w;
            return id != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(), 20000);

        // What the window manager does for a close button in a frame: _NET_CLOSE_WINDOW.
        Display *display = XOpenDisplay(nullptr);
        QVERIFY(display);
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = id;
        close.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = CurrentTime;
        close.xclient.data.l[1] = 2; // from a pager or the like, as a user's request
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &close);
        XSync(display, False);
        XCloseDisplay(display);
        QElapsedTimer gone;
        gone.start();
        QVERIFY(program.waitForFinished(10000));
        qInfo("ended %lld ms after the close request", gone.elapsed());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("sjk/lbzl.sjk"))));
    }
};

int main(int argc, char *argv[])
{
    // The program the start-mode cases start: one plain window.
    if (argc > 1 && qstrcmp(argv[1], "--a-window") == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle(kStartedTitle);
        window.resize(300, 200);
        window.show();
        return QApplication::exec();
    }
    QApplication app(argc, argv);
    DesktopWmTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "desktop_wm_test.moc"
