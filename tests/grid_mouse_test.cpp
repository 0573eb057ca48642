/*
 * Drives the launcher's grid with real mouse events against a section of five shortcuts, then
 * checks results in the saved shortcut file, the grid's sprites and the state of the view. `init`
 * restarts the launcher before each test, and `cleanup` stops it. Each shortcut runs a shell
 * script that appends a line to its own `started` file, so counting those lines shows how many
 * times a shortcut really started. The scripts and their `started` files live in one temporary
 * folder for the whole run, so a count can include starts from earlier tests.
 */
#include "launcher_fixture.h"

#include "view/context_menus.h"
#include "view/grid_mouse.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

// Pointer work on the grid: starting, dragging, scrolling and the context menus, with real
// events and a real program folder.
class GridMouseTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    SpriteCanvas *grid() { return canvases().grid; }
    // `k` counts shortcuts from 1, while `shortcutIconSprites` is indexed from 0.
    QPoint iconCentre(int k) { return spriteCentre(grid(), state().shortcutIconSprites[k - 1]); }

    // A section of five shortcuts "1" to "5"; each runs a script that counts its starts.
    void startWithFive()
    {
        // The callback fills the shortcut file of category 1, section 1 before the launcher reads
        // it.
        start([this](const DataPaths &p) {
            QList<QStringList> five;
            for (int i = 1; i <= 5; ++i)
                five.append(shortcut(QString::number(i), script(i)));
            replaceRecords(p.shortcutFile(1, 1), five);
        });
    }
    QString script(int i) const { return m_scripts.filePath(QStringLiteral("s%1.sh").arg(i)); }
    // An empty result means the file was never made, so the shortcut never started; each start
    // adds "x\n".
    QString starts(int i) const
    {
        QFile f(m_scripts.filePath(QStringLiteral("started%1").arg(i)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Reads field 1 of records 1 to 5 straight from the file, so a reorder counts only once it is
    // saved; the tests compare it with the titles.
    QStringList order()
    {
        QStringList titles;
        for (int k = 1; k <= 5; ++k)
            titles.append(recordOf(paths().shortcutFile(1, 1), k, 1));
        return titles;
    }

    // `started` files outlive each test, so each test checks `"x\n"` only for a shortcut no
    // earlier test started: 3 and 5, then 1, then 4, while 2 never starts.
    QTemporaryDir m_scripts;

private slots:
    void initTestCase()
    {
        for (int i = 1; i <= 5; ++i) {
            QFile f(script(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Quoting the folder in single quotes lets the shell take the path as a single word.
            f.write(QStringLiteral("#!/bin/sh\necho x >> '%1/started%2'\n").arg(m_scripts.path()).arg(i).toUtf8());
            f.close();
            // Without the owner's execute bit the script could not run, and every `starts()` check
            // would stay empty.
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
    }
    void init() { startWithFive(); }
    void cleanup() { stop(); }

    void aClickStartsTheShortcutOnce()
    {
        // Each click records one list holding the shortcut's number, compared below as `{3}, {5}`.
        QSignalSpy launches(&app().launcher().mouse(), &GridMouse::launchRequested);
        click(grid(), iconCentre(3));
        // Retried because the script runs in another process and writes its file later.
        QTRY_COMPARE(starts(3), QStringLiteral("x\n"));
        QCOMPARE(starts(2), QString());
        // A click on another shortcut is answered after anything the first one still had coming.
        click(grid(), iconCentre(5));
        QTRY_COMPARE(starts(5), QStringLiteral("x\n"));
        QCOMPARE(launches, (QList<QList<QVariant>>{{3}, {5}}));
        // The second click does not start 3 a second time.
        QCOMPARE(starts(3), QStringLiteral("x\n"));
    }

    void draggingOntoAnotherShortcutMovesIt()
    {
        // Sprite id of shortcut 2, compared with slot 4 after the move to show the sprite moved
        // with it.
        const int iconOfTwo = state().shortcutIconSprites[1];
        // Moving first puts the pointer there, so the press does not also count as a move.
        move(grid(), iconCentre(2));
        QTest::mousePress(handle(), Qt::LeftButton, {}, at(grid(), iconCentre(2)));
        const QPoint four = iconCentre(4);
        move(grid(), four);
        QCOMPARE(state().view.dropTarget, 4);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, at(grid(), four));

        // Dropping 2 on 4 places it after 4: 1, 3, 4, 2, 5.
        QCOMPARE(order(), (QStringList{"1", "3", "4", "2", "5"}));
        QCOMPARE(state().shortcutIconSprites[3], iconOfTwo);
        QList<QString> shown;
        for (int id : std::as_const(state().shortcutTitleSprites))
            shown.append(grid()->getSpriteText(id));
        QCOMPARE(shown, (QList<QString>{"1", "3", "4", "2", "5"}));
        // The first row is still at top 5, so the drop did not scroll.
        QCOMPARE(grid()->spriteTop(state().shortcutIconSprites[0]), 5); // scroll position kept
        QCOMPARE(state().selection.hoveredShortcut, 0);
        // No title keeps the hover look, the moved one least of all: each shows its own colour.
        for (int id : std::as_const(state().shortcutTitleSprites)) {
            QCOMPARE(grid()->sprite(id)->colour(), QColor(Qt::black));
            QVERIFY(!grid()->sprite(id)->font().underline());
        }
        QCOMPARE(starts(2), QString());
    }

    void aShortcutsOwnCellIsNoDropTarget()
    {
        move(grid(), iconCentre(1));
        QTest::mousePress(handle(), Qt::LeftButton, {}, at(grid(), iconCentre(1)));
        move(grid(), iconCentre(2));
        move(grid(), iconCentre(1));
        // Returning to its own cell clears the drop target, so the release counts as a plain click
        // and starts shortcut 1.
        QCOMPARE(state().view.dropTarget, 0);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, at(grid(), iconCentre(1)));
        QCOMPARE(order(), (QStringList{"1", "2", "3", "4", "5"}));
        QTRY_COMPARE(starts(1), QStringLiteral("x\n"));
    }

    void releasingOverEmptySpaceDoesNothing()
    {
        QSignalSpy launches(&app().launcher().mouse(), &GridMouse::launchRequested);
        QSignalSpy moves(&app().launcher().mouse(), &GridMouse::moveRequested);
        move(grid(), iconCentre(2));
        QTest::mousePress(handle(), Qt::LeftButton, {}, at(grid(), iconCentre(2)));
        // Near the bottom middle, well below the single row of five icons.
        const QPoint empty(grid()->width() / 2, grid()->height() - 40);
        move(grid(), empty);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, at(grid(), empty));
        QCOMPARE(order(), (QStringList{"1", "2", "3", "4", "5"}));
        // The release is answered before the click after it: that one alone starts a shortcut.
        click(grid(), iconCentre(4));
        QTRY_COMPARE(starts(4), QStringLiteral("x\n"));
        QCOMPARE(launches, (QList<QList<QVariant>>{{4}}));
        QVERIFY(moves.isEmpty());
        QCOMPARE(starts(2), QString());
    }

    void contextMenusListTheirEntries()
    {
        ContextMenus &menus = app().launcher().menus();
        const QPoint empty(grid()->width() / 2, grid()->height() - 40);
        move(grid(), empty);
        // A right click on empty space opens the general menu and sets `menuOpen` to 1 until it
        // closes.
        click(grid(), empty, Qt::RightButton);
        QTRY_VERIFY(menus.generalMenu()->isVisible());
        QCOMPARE(state().view.menuOpen, 1);
        QStringList entries;
        for (QAction *a : menus.generalMenu()->actions())
            if (a->isVisible())
                entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries,
                 (QStringList{"添加文件(&1)", "添加目录(&2)", "添加超链接(&3)", "-", "搜索(&F)...",
                              "快速定位(&W)", "检查失效的快捷方式(&S)...", "-", "特定视图(&T)...",
                              "-", "快捷方式排序(&K)...", "-", "清空本栏目(&Q)", "-",
                              "修改栏目标题(&X)", "删除本栏目(&D)"}));
        menus.generalMenu()->close();
        QTRY_COMPARE(state().view.menuOpen, 0);

        click(grid(), iconCentre(2), Qt::RightButton);
        QTRY_VERIFY(menus.shortcutMenu()->isVisible());
        QCOMPARE(state().view.selectedShortcut, 2);
        entries.clear();
        for (QAction *a : menus.shortcutMenu()->actions())
            entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries,
                 (QStringList{"删除(&D)", "剪切(&X)", "复制(&C)", "-", "生成桌面快捷方式(&F)", "-",
                              "到最顶部(&↑)", "到最底部(&↓)", "到指定位置(&Z)", "-",
                              "修改资料(&G)...", "浏览文件/目录(&L)...", "-", "属性(&T)"}));
        menus.shortcutMenu()->close();
    }

    void theIndicatorScrollsWhileHeld()
    {
        // Sixty shortcuts overflow the grid, so a down indicator exists.
        start([](const DataPaths &p) {
            QList<QStringList> many;
            for (int i = 1; i <= 60; ++i)
                many.append(shortcut(QString::number(i)));
            replaceRecords(p.shortcutFile(1, 1), many);
        });
        QVERIFY(state().downIndicator != 0);
        // The bottom-right corner, where the down indicator is shown.
        const QPoint down(grid()->width() - 10, grid()->height() - 10);
        move(grid(), down);
        QTest::mousePress(handle(), Qt::RightButton, {}, at(grid(), down));
        // Holding the right button over the indicator starts auto-scrolling with a 10 ms interval.
        QCOMPARE(app().launcher().mouse().autoScrollInterval(), 10);
        // The first icon rising above 5 shows the grid scrolled while the button stayed down.
        QTRY_VERIFY(grid()->spriteTop(state().shortcutIconSprites[0]) < 5);
        QTest::mouseRelease(handle(), Qt::RightButton, {}, at(grid(), down));
        QVERIFY(!app().launcher().mouse().isAutoScrolling());
        QCOMPARE(state().autoScrollDirection, 0);
        // A right release that ended a scroll opens no context menu.
        QVERIFY(!app().launcher().menus().generalMenu()->isVisible()); // no menu after scrolling
        QVERIFY(!app().launcher().menus().shortcutMenu()->isVisible());
    }
};

// Builds the application and runs the slots in the order they are declared, which the `started`
// counts depend on.
QTEST_MAIN(GridMouseTest)
#include "grid_mouse_test.moc"
