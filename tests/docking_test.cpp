/*
 * Checks how the launcher window docks at the screen edges on a simulated 1920 x 1080 offscreen
 * desktop. The table tests pass rectangles and pointer positions to edgePosition, hiddenAtEdge and
 * the slide step functions and compare what they return. The window tests build a fresh
 * Application in a temporary data folder through start(), drive it with QCursor positions, QTest
 * pointer events and direct moves, and then read back Docking's state and the settings stored on
 * disk. main writes the screen layout file and points the offscreen platform at it before
 * QApplication exists, and initTestCase confirms the geometry that results.
 */
#include "app/application.h"
#include "app/docking.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/skin_button.h"
#include "program_folder.h"
#include "store/settings.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The desktop size that every table row and expected position assumes; main writes the same
// numbers into the offscreen screen configuration.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
} // namespace

// The window on a 1920 x 1080 desktop: the edge rules as a table, then the real window with
// real pointer events.
class DockingTest final : public QObject
{
    Q_OBJECT

private:
    // Replaced on each start(); cleanup resets m_app before this so the application never outlives
    // its data folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;

    MainWindow &window() { return m_app->window(); }
    Docking &docking() { return m_app->docking(); }
    // Reads a setting from the data folder on disk, so comparisons see what was written rather
    // than what the window holds.
    QString stored(Setting record) { return storedSetting(m_dir->path(), record); }

    // With prepare given, a first Application prepares the data store and lets the caller write
    // settings, then is destroyed when the if block ends, before the real instance opens the same
    // folder and reads those settings at startup.
    void start(const std::function<void(Application &)> &prepare = {})
    {
        // Drops any earlier application before its folder is replaced.
        m_app.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        if (prepare) {
            Application first(m_dir->path());
            QCOMPARE(first.prepareDataStore(), std::nullopt);
            prepare(first);
        }
        // The window is shown before createWindow runs, and the wait for exposure lets later
        // position checks see a mapped window.
        m_app = std::make_unique<Application>(m_dir->path());
        window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    // A real pointer: the window sees it at its own position, wherever the window is by then.
    void press(QPoint global)
    {
        // QTest takes window-local coordinates; subtracting the window's current position on every
        // call keeps the pointer at a fixed desktop point even after the window has moved under
        // it, as during a drag.
        QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, global - window().pos());
    }
    void moveTo(QPoint global)
    {
        QTest::mouseMove(window().windowHandle(), global - window().pos());
    }
    void release(QPoint global)
    {
        QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, global - window().pos());
    }
    // Converts a point in a child widget to desktop coordinates through the main window's
    // position, the inverse of what press, moveTo and release subtract.
    QPoint globalOf(QWidget *child, QPoint p)
    {
        return child->mapTo(&window(), p) + window().pos();
    }

private slots:
    void initTestCase()
    {
        // Every expected position assumes the screen configured in main; the run stops here if the
        // platform ignored it.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(),
                 QRect(0, 0, kScreenWidth, kScreenHeight));
    }
    // Application first, then folder, matching the ownership order.
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
    }

    void edgeRules_data()
    {
        // Each row gives a window rectangle, a pointer position and where edgePosition must place
        // the window. A window hidden at the left sits at x 2 - w, which is -258 for w = 260, so
        // only x 0 and 1 remain on screen; a pointer at x 1 or 2 brings it out and one at x 3 does
        // not.
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected");
        const int w = 260, h = 500, sw = kScreenWidth;
        // Far from every edge and from every row's window.
        const QPoint away(900, 600);
        // Left edge: hides as soon as the pointer is away, shows when it touches the strip.
        QTest::newRow("left, away") << QRect(-10, 100, w, h) << away << QPoint(2 - w, 100);
        QTest::newRow("left at 0, away") << QRect(0, 100, w, h) << away << QPoint(2 - w, 100);
        QTest::newRow("left hidden, on the strip")
            << QRect(2 - w, 100, w, h) << QPoint(1, 300) << QPoint(0, 100);
        QTest::newRow("left hidden, strip's right border")
            << QRect(2 - w, 100, w, h) << QPoint(2, 300) << QPoint(0, 100);
        QTest::newRow("left hidden, just right of the strip")
            << QRect(2 - w, 100, w, h) << QPoint(3, 300) << QPoint(2 - w, 100);
        // The window spans y 100 to 599, so a pointer at y 601 on the strip's column does not
        // count.
        QTest::newRow("left hidden, below it")
            << QRect(2 - w, 100, w, h) << QPoint(1, 601) << QPoint(2 - w, 100);
        QTest::newRow("left, pointer on it")
            << QRect(-10, 100, w, h) << QPoint(100, 300) << QPoint(0, 100);
        // Right edge: shows again only from exactly SW - 2.
        QTest::newRow("right, away") << QRect(sw - 100, 100, w, h) << away << QPoint(sw - 2, 100);
        // Touching the right edge exactly, the window hides to sw - 2, leaving two pixels.
        QTest::newRow("right touching, away")
            << QRect(sw - w, 100, w, h) << away << QPoint(sw - 2, 100);
        // A pointer on those two pixels brings it fully back to sw - w.
        QTest::newRow("right hidden, on the strip")
            << QRect(sw - 2, 100, w, h) << QPoint(sw - 1, 300) << QPoint(sw - w, 100);
        QTest::newRow("right crossing, pointer on it")
            << QRect(sw - 100, 100, w, h) << QPoint(sw - 50, 300) << QPoint(sw - 100, 100);
        // At sw - 3 three pixels show, more than the strip, so the window counts as neither hidden
        // nor to be hidden and stays put.
        QTest::newRow("right at SW - 3, pointer on it")
            << QRect(sw - 3, 100, w, h) << QPoint(sw - 1, 300) << QPoint(sw - 3, 100);
        // Top edge.
        QTest::newRow("top, away") << QRect(500, 0, w, h) << away << QPoint(500, 2 - h);
        // Crossing the top by 40 pixels hides it to 2 - h, here -498.
        QTest::newRow("top crossing, away") << QRect(500, -40, w, h) << away << QPoint(500, 2 - h);
        QTest::newRow("top hidden, on the strip")
            << QRect(500, 2 - h, w, h) << QPoint(600, 1) << QPoint(500, 0);
        // Left before right before top.
        QTest::newRow("top-left corner hides to the left")
            << QRect(0, 0, w, h) << away << QPoint(2 - w, 0);
        // With the left side clear the right rule applies before the top one.
        QTest::newRow("top-right corner hides to the right")
            << QRect(sw - w, 0, w, h) << away << QPoint(sw - 2, 0);
        // Touching both sides, the left rule wins: 2 - (1920 + 20) gives -1938; the pointer at y
        // 700 lies below the window's last row, 599.
        QTest::newRow("wider than the desktop hides to the left")
            << QRect(-10, 100, sw + 20, h) << QPoint(900, 700) << QPoint(2 - sw - 20, 100);
        // In the open nothing moves.
        QTest::newRow("open, away") << QRect(500, 100, w, h) << away << QPoint(500, 100);
        // A pointer on an open window changes nothing either.
        QTest::newRow("open, pointer on it")
            << QRect(500, 100, w, h) << QPoint(600, 300) << QPoint(500, 100);
    }
    void edgeRules()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        // Only the computed target is compared; no window is involved.
        QCOMPARE(edgePosition(window, QSize(kScreenWidth, kScreenHeight), pointer), expected);
    }

    // A window manager that keeps 26 pixels of a window on the screen (openbox keeps a tenth):
    // the window counts as hidden while no more of it shows, and comes out from there.
    void edgeRulesUnderAWindowManager_data()
    {
        // The extra column says whether hiddenAtEdge reports the window hidden when the kept
        // strips are 26, 26 and 50 pixels.
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected");
        QTest::addColumn<bool>("hidden");
        const int w = 260, h = 500, sw = kScreenWidth;
        // At sw - 26 the window shows exactly the 26 kept pixels, so it counts as hidden, and a
        // pointer anywhere on them, even at sw - 26, brings it out to sw - w.
        QTest::newRow("right, kept at 26, pointer on it")
            << QRect(sw - 26, 100, w, h) << QPoint(sw - 1, 300) << QPoint(sw - w, 100) << true;
        QTest::newRow("right, kept at 26, pointer at its inner border")
            << QRect(sw - 26, 100, w, h) << QPoint(sw - 26, 300) << QPoint(sw - w, 100) << true;
        QTest::newRow("right, crossing by more, pointer on it")
            << QRect(sw - 100, 100, w, h) << QPoint(sw - 50, 300) << QPoint(sw - 100, 100) << false;
        QTest::newRow("left, kept at 26")
            << QRect(26 - w, 100, w, h) << QPoint(0, 300) << QPoint(0, 100) << true;
        // 50 pixels showing at the top equals the third kept value, so the window is hidden.
        QTest::newRow("top, kept at 50")
            << QRect(500, 50 - h, w, h) << QPoint(600, 0) << QPoint(500, 0) << true;
        // 60 pixels exceed the 50 kept, so it is not hidden, although edgePosition still returns y
        // 0.
        QTest::newRow("top, showing 60")
            << QRect(500, 60 - h, w, h) << QPoint(600, 0) << QPoint(500, 0) << false;
        QTest::newRow("open") << QRect(500, 100, w, h) << QPoint(600, 300) << QPoint(500, 100)
                              << false;
    }
    void edgeRulesUnderAWindowManager()
    {
        QFETCH(QRect, window);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        QFETCH(bool, hidden);
        // The top rows use the third value, 50; the left and right rows use 26.
        const EdgeStrips kept{26, 26, 50};
        const QSize desktop(kScreenWidth, kScreenHeight);
        QCOMPARE(edgePosition(window, desktop, pointer, kept), expected);
        QCOMPARE(hiddenAtEdge(window, desktop, kept), hidden);
        // Without a window manager only the 2-pixel strip is hidden.
        QVERIFY(!hiddenAtEdge(window, desktop, {}));
    }

    // A fifth of 1080 is 216 and half is 540, so the away list grows by 216 from 100 and
    // slideInStep takes 1180 to 640.
    void slideSteps()
    {
        // A fifth of 1080 down per step, half of it up; truncated toward zero.
        QList<int> away{100};
        // Appends until a value exceeds the height, so the last entry is the first position off
        // the screen.
        while (away.last() <= kScreenHeight)
            away.append(slideAwayStep(away.last(), kScreenHeight));
        QCOMPARE(away, (QList<int>{100, 316, 532, 748, 964, 1180}));
        // -498 + 216 = -282: a window starting above the screen moves down by the same amount.
        QCOMPARE(slideAwayStep(-498, kScreenHeight), -282);
        QCOMPARE(slideAwayStep(10, 1001), 210);   // 210.2
        QCOMPARE(slideAwayStep(-300, 1001), -99); // -99.8 toward zero
        QCOMPARE(slideInStep(1180, kScreenHeight), 640);
        QCOMPARE(slideInStep(100, 1001), -400); // -400.5 toward zero
    }

    // A window in the open costs no timer; the check runs while it touches an edge.
    void theEdgeCheckRunsOnlyAtAnEdge()
    {
        start();
        // 50, 50 is the place a fresh data folder gives the window.
        QCOMPARE(window().pos(), QPoint(50, 50));
        QVERIFY(!docking().isEdgeWatchRunning());
        // Crossing the left edge, touching it, touching the top, and touching the right edge, the
        // last assuming the 260-pixel width of a fresh window.
        for (const QPoint &at :
             {QPoint(-10, 200), QPoint(0, 200), QPoint(400, 0), QPoint(kScreenWidth - 260, 200)}) {
            window().move(at);
            // Polled because the watch starts only after the move has been handled; the message
            // names the failing position.
            QTRY_VERIFY2(docking().isEdgeWatchRunning(),
                         qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
            // The watch must stop in the open before the next position, so each position starts
            // from a stopped watch.
            window().move(400, 200);
            QTRY_VERIFY(!docking().isEdgeWatchRunning());
        }
    }

    void aWindowAtTheLeftEdgeHidesAndComesBack()
    {
        start();
        const int w = window().width();
        // The pointer is away before the window docks, so the window hides at once.
        QCursor::setPos(900, 600);
        window().move(-10, 200);
        QTRY_COMPARE(window().x(), 2 - w);
        QCOMPARE(window().y(), 200);
        QVERIFY(docking().isEdgeWatchRunning());
        // x 1 lies on the two pixels left visible.
        QCursor::setPos(1, 400);
        QTRY_COMPARE(window().x(), 0);
        QCursor::setPos(900, 600);
        QTRY_COMPARE(window().x(), 2 - w);
        // Docking is not a move by the user: the stored place stays.
        QCOMPARE(stored(Setting::WindowLeft), QStringLiteral("50"));
    }

    void anOpenMenuKeepsTheWindowOut()
    {
        start();
        QCursor::setPos(100, 400);
        window().move(0, 200);
        QTRY_VERIFY(docking().isEdgeWatchRunning());
        // With a popup of the program open, the window must stay out even after the pointer
        // leaves.
        m_app->programMenu().popupAboveCorner();
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCursor::setPos(900, 600);
        // Four periods give the edge check several chances to hide it.
        QTest::qWait(4 * Docking::kEdgePeriod);
        QCOMPARE(window().x(), 0);
        // Closing the menu lets the next check hide the window.
        m_app->programMenu().menu()->close();
        QTRY_COMPARE(window().x(), 2 - window().width());
    }

    void draggingTheTopSkinMovesTheWindowAndStoresItsPlace_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("locked");
        QTest::newRow("top-left corner") << int(MainWindow::TopLeft) << false;
        QTest::newRow("top edge") << int(MainWindow::TopEdge) << false;
        QTest::newRow("top-right corner") << int(MainWindow::TopRight) << false;
        QTest::newRow("locked") << int(MainWindow::TopEdge) << true;
    }
    void draggingTheTopSkinMovesTheWindowAndStoresItsPlace()
    {
        QFETCH(int, piece);
        QFETCH(bool, locked);
        // Writes a width of 400 and the lock setting before the real application starts, so it
        // opens with both.
        start([&](Application &first) {
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::WindowWidth),
                                 QStringLiteral("400")));
            QVERIFY(writeSetting(first.files(), first.paths(), int(Setting::MovingLocked),
                                 locked ? QStringLiteral("真") : QStringLiteral("假")));
        });
        // The stored lock value reaches Docking at startup.
        QCOMPARE(docking().isMovingLocked(), locked);
        SpriteCanvas *canvas = window().piece(piece);
        QVERIFY(canvas->isVisible());
        // Presses near the piece's horizontal middle, 40 pixels down.
        const QPoint from = globalOf(canvas, {canvas->width() / 2 - 20, 40});
        press(from);
        // A locked window never enters the moving state.
        QCOMPARE(docking().isMoving(), !locked);
        // Four moves of (30, 15) and then the release at (120, 60) from the press carry the window
        // from 50, 50 to 170, 110.
        for (int step = 1; step <= 4; ++step)
            moveTo(from + QPoint(30, 15) * step);
        release(from + QPoint(120, 60));
        QVERIFY(!docking().isMoving());
        const QPoint expected = locked ? QPoint(50, 50) : QPoint(170, 110);
        QTRY_COMPARE(window().pos(), expected);
        // The place is on disk whether the window moved or stayed locked.
        QCOMPARE(stored(Setting::WindowLeft), QString::number(expected.x()));
        QCOMPARE(stored(Setting::WindowTop), QString::number(expected.y()));
    }

    void aMoveToTheEdgeDocksAfterTheButtonIsReleased()
    {
        start();
        const QPoint from = globalOf(window().piece(MainWindow::TopEdge), {10, 40});
        press(from);
        moveTo(from - QPoint(80, 0)); // the window's left edge is now at -30
        QTRY_COMPARE(window().x(), -30);
        QVERIFY(!docking().isEdgeWatchRunning()); // not while the user moves it
        release(from - QPoint(80, 0));
        QTRY_VERIFY(docking().isEdgeWatchRunning());
        // The drop place, -30, is stored; the later hide to 2 - width does not change it.
        QCOMPARE(stored(Setting::WindowLeft), QStringLiteral("-30"));
        // Moving the pointer away lets the edge check hide the window.
        QCursor::setPos(900, 600);
        QTRY_COMPARE(window().x(), 2 - window().width());
    }

    // Where no tray icon is shown a slid-away window could not come back.
    void withoutATrayTheMinimiseButtonMinimises()
    {
        start();
        // Everything below depends on no tray icon being shown, which is checked first.
        QVERIFY(!m_app->trayIcon()->isShown());
        QTest::mouseClick(window().minimiseButton(), Qt::LeftButton);
        QTRY_VERIFY(window().isMinimized());
        // Minimising leaves the docking phase and the position untouched.
        QCOMPARE(docking().phase(), Docking::Phase::Shown);
        QCOMPARE(window().pos(), QPoint(50, 50));
    }

    // The gesture's handler: the minimise button ends up under the pointer.
    void theGestureBringsTheWindowToThePointer()
    {
        start();
        window().move(-10, 200); // docked at the left, hidden
        QCursor::setPos(900, 600);
        QTRY_COMPARE(window().x(), 2 - window().width());
        const QPoint pointer(1000, 700);
        QCursor::setPos(pointer);
        docking().bringToPointer(pointer);
        // Puts the minimise button under the pointer, 62 plus 8 pixels in from the right and 18
        // down; for a 260-pixel window at 1000, 700 that is 794, 682.
        QTRY_COMPARE(window().pos(), QPoint(1000 - (window().width() - 62) - 8, 700 - 18));
        const QRect button(window().minimiseButton()->mapToGlobal(QPoint(0, 0)),
                           window().minimiseButton()->size());
        QVERIFY(button.contains(pointer));
        // A window brought into the open drops the watch it had while docked.
        QTRY_VERIFY(!docking().isEdgeWatchRunning());
    }
};

int main(int argc, char *argv[])
{
    // A 1920 x 1080 desktop, whatever the offscreen platform's default.
    QTemporaryDir configDir;
    // A JSON screen layout for the offscreen platform: one screen at the origin at 96 DPI with
    // device pixel ratio 1, so logical and device pixels agree.
    const QString config = configDir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    // Without the file the platform would use its own screen size, so the run ends with exit code
    // 1.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(
        QStringLiteral(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": %1, "height": %2,
                                              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            .arg(kScreenWidth)
            .arg(kScreenHeight)
            .toUtf8());
    file.close();
    // Set before QApplication is built, because the platform plugin is chosen and configured then;
    // it overrides any platform given in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    DockingTest test;
    // The layout file lives in configDir, which stays alive until the tests return.
    return QTest::qExec(&test, argc, argv);
}

#include "docking_test.moc"
