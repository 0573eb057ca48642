#include "app/application.h"
#include "app/docking.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/skin_button.h"
#include "platform/pointer_gesture.h"
#include "platform/tray.h"
#include "program_folder.h"
#include "store/settings.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The test stands in for the desktop's notification area, so Xlib comes last.
#include <X11/Xlib.h>

namespace {
constexpr int kScreenHeight = 1080;

// Real pointer input through the X server's XTEST extension.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
QStringList at(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

// Every place the window was moved to.
class MoveLog final : public QObject
{
public:
    explicit MoveLog(QWidget *w) { w->installEventFilter(this); }
    QList<int> tops;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            tops.append(static_cast<QWidget *>(watched)->y());
        return false;
    }
};
} // namespace

// The launcher on a bare X server (no window manager) of 1920 x 1080, driven by real pointer
// input: the gesture, sliding away and back, moving by hand.
class DockingX11Test final : public QObject
{
    Q_OBJECT

private:
    Display *m_trayHost = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;

    MainWindow &window() { return m_app->window(); }
    Docking &docking() { return m_app->docking(); }
    QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().height(), kScreenHeight);
        // Own the tray selection, as a panel does, so the program shows its tray icon.
        m_trayHost = XOpenDisplay(nullptr);
        QVERIFY(m_trayHost);
        const Window host =
            XCreateSimpleWindow(m_trayHost, DefaultRootWindow(m_trayHost), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_trayHost, XInternAtom(m_trayHost, "_NET_SYSTEM_TRAY_S0", False), host,
                           CurrentTime);
        XSync(m_trayHost, False);
    }
    void cleanupTestCase()
    {
        if (m_trayHost)
            XCloseDisplay(m_trayHost);
    }
    void init()
    {
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("mouseup"),
                         QStringLiteral("3")}));
        m_dir = std::make_unique<QTemporaryDir>();
        m_app = std::make_unique<Application>(m_dir->path());
        window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QTRY_COMPARE(window().pos(), QPoint(50, 50));
    }
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
    }

    void theGestureIsRightPressWhileLeftIsHeld()
    {
        auto gesture = platform::createPointerGesture();
        QVERIFY(gesture->isActive());
        QSignalSpy spy(gesture.get(), &platform::PointerGesture::rightPressedWhileLeftHeld);

        QVERIFY(xdotool(at({900, 700}) + QStringList{"click", "3"}));
        QVERIFY(xdotool({"mousedown", "1"}));
        QTRY_VERIFY(gesture->leftButtonHeld());
        QVERIFY(xdotool(at({910, 720}) +
                        QStringList{"mousedown", "3", "mouseup", "3", "mouseup", "1"}));
        QTRY_VERIFY(!gesture->leftButtonHeld());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(910, 720));
    }

    void theMinimiseButtonSlidesAwayAndTheTrayBringsItBack()
    {
        QVERIFY(m_app->trayIcon()->isShown());
        MoveLog log(&window());
        QVERIFY(xdotool(at(centreOf(window().minimiseButton())) + QStringList{"click", "1"}));
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        QVERIFY(!window().isVisible());
        QCOMPARE(log.tops, (QList<int>{266, 482, 698, 914, 1130})); // 216 a step, hidden past 1080
        QCOMPARE(docking().restorePosition(), QPoint(50, 50));

        docking().restoreFromTray();
        QTRY_VERIFY(window().isVisible());
        QTRY_COMPARE(window().pos(), QPoint(50, 50));
        QCOMPARE(docking().phase(), Docking::Phase::Shown);
    }

    void theGestureSlidesASlidAwayWindowInUnderThePointer()
    {
        docking().slideAway();
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        QCOMPARE(window().y(), 1130);
        MoveLog log(&window());
        QVERIFY(xdotool(at({700, 400}) + QStringList{"mousedown", "1", "mousedown", "3"}));
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);
        QVERIFY(xdotool({"mouseup", "3", "mouseup", "1"}));
        QVERIFY(window().isVisible());
        const int left = 700 - (window().width() - 62) - 8;
        QTRY_COMPARE(window().pos(), QPoint(left, 400 - 18));
        QCOMPARE(log.tops, (QList<int>{1130, 590, 382})); // up by 540, then under the pointer
        QVERIFY(QRect(window().minimiseButton()->mapToGlobal(QPoint(0, 0)), QSize(16, 16))
                    .contains(QPoint(700, 400)));
    }

    void theGestureBringsAShownWindowToThePointer()
    {
        QVERIFY(
            xdotool(at({1500, 800}) + QStringList{"mousedown", "1", "click", "3", "mouseup", "1"}));
        QTRY_COMPARE(window().pos(), QPoint(1500 - (window().width() - 62) - 8, 800 - 18));
        QCOMPARE(docking().phase(), Docking::Phase::Shown);
    }

    // Docked at the left edge the check follows the pointer's motion: at rest nothing is
    // pending, a move away hides the window to its strip, a touch of the strip brings it back.
    void aDockedWindowAtRestWaitsForThePointer()
    {
        QVERIFY(xdotool(at({900, 700})));
        window().move(0, 200);
        QTRY_VERIFY(docking().isEdgeWatchRunning());
        QVERIFY(docking().isEdgeWatchOnMotion());
        QVERIFY(xdotool({"mousemove_relative", "5", "5"}));
        QTRY_COMPARE(window().x(), 2 - window().width());
        QTRY_VERIFY(!docking().isEdgeCheckPending());
        QTest::qWait(3 * Docking::kEdgePeriod);
        QVERIFY(!docking().isEdgeCheckPending());
        QVERIFY(xdotool({"mousemove_relative", "--", "-904", "-405"}));
        QTRY_COMPARE(window().x(), 0);
    }

    // A pointer put somewhere by XTest's absolute motion (remote-desktop servers, input-sharing
    // tools, `xdotool mousemove`) makes no raw motion event; it still crosses the window's border.
    void aDockedWindowHidesAndShowsUnderAbsoluteMotion()
    {
        QVERIFY(xdotool(at({100, 300})));
        window().move(0, 200);
        QTRY_VERIFY(docking().isEdgeWatchOnMotion());
        QTest::qWait(2 * Docking::kEdgePeriod); // the first check found the pointer inside
        QCOMPARE(window().x(), 0);

        QVERIFY(xdotool(at({900, 700})));
        QTRY_COMPARE_WITH_TIMEOUT(window().x(), 2 - window().width(), 1000);
        QVERIFY(!docking().isEdgeCheckPending());

        QVERIFY(xdotool(at({1, 400})));
        QTRY_COMPARE_WITH_TIMEOUT(window().x(), 0, 1000);
    }

    // A menu of the program holds the pointer: the pointer leaves while it is open, and the
    // window hides once it closes.
    void aDockedWindowHidesAfterAMenuClosesElsewhere()
    {
        QVERIFY(xdotool(at({100, 300})));
        window().move(0, 200);
        QTRY_VERIFY(docking().isEdgeWatchOnMotion());
        QTest::qWait(2 * Docking::kEdgePeriod);
        QMenu *menu = m_app->programMenu().menu();
        menu->popup({100, 300});
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(xdotool(at({900, 700})));
        QTest::qWait(3 * Docking::kEdgePeriod);
        QCOMPARE(window().x(), 0);
        menu->hide();
        QTRY_COMPARE_WITH_TIMEOUT(window().x(), 2 - window().width(), 1000);
    }

    // No window manager runs the move here, so the top skin follows the pointer itself.
    void draggingTheTopSkinOnABareServer()
    {
        const QPoint from = window().piece(MainWindow::TopEdge)->mapToGlobal(QPoint(5, 40));
        QVERIFY(xdotool(at(from) + QStringList{"mousedown", "1"}));
        for (int step = 1; step <= 5; ++step) {
            QVERIFY(xdotool(at(from + QPoint(40, 20) * step)));
            QTRY_COMPARE(window().pos(), QPoint(50, 50) + QPoint(40, 20) * step);
        }
        QVERIFY(xdotool({"mouseup", "1"}));
        QTRY_VERIFY(!docking().isMoving());
        QCOMPARE(storedSetting(m_dir->path(), Setting::WindowLeft), QStringLiteral("250"));
        QCOMPARE(storedSetting(m_dir->path(), Setting::WindowTop), QStringLiteral("150"));
    }
};

QTEST_MAIN(DockingX11Test)
#include "docking_x11_test.moc"
