/*
 * Checks that the launcher window exposes its category bar, tab strip, shortcut grid and both
 * bottom bars to accessibility clients with the right names, roles, states and actions. It queries
 * QAccessible interfaces in-process, the way Qt's bridge would. Each test fills data through the
 * fixture's start callback, takes the canvases, then inspects interfaces, sends keys or triggers
 * actions, and checks the fixture's state(). initTestCase writes three scripts that record their
 * number in a "started" file, so a launch can be seen; cleanup deletes that file and stops the
 * launcher. The event test must free what the recorder keeps with forgetEvents.
 */
#include "launcher_fixture.h"

#include "platform/shell.h"
#include "view/category_bar.h"
#include "view/shortcut_grid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QtTest/qtestaccessible.h>

// What a screen reader reads from the launcher's window, asked in the process the way Qt's
// accessibility bridge asks: the canvases' items with their names, roles and states, the
// focus following the keys, and each item's action doing what a click does.
class LauncherAccessTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    QTemporaryDir m_scripts;

    // Path of the k-th script; initTestCase creates only k = 1 to 3.
    QString script(int k) const { return m_scripts.filePath(QStringLiteral("s%1.sh").arg(k)); }
    QString started() const
    {
        QFile f(m_scripts.filePath(QStringLiteral("started")));
        // Empty when no script has run since the last cleanup; trimmed so one run of script 3
        // reads as "3", while several runs would leave one number per line.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    // Category 1 holds two sections: 常用软件 with 记事本 (a remark), a shortcut without a
    // title and 微信; 文档 with 报告.
    void startPrepared()
    {
        start([this](const DataPaths &p) {
            QStringList notes = shortcut(QStringLiteral("记事本"), script(1));
            // The field constant is one past the list index, hence the minus one.
            notes[ShortcutRemark - 1] = QStringLiteral("写点东西");
            // The first section gets exactly these three shortcuts in order; the untitled middle
            // one checks the fallback to its address.
            replaceRecords(p.shortcutFile(1, 1), {notes, shortcut(QString(), script(2)),
                                                  shortcut(QStringLiteral("微信"), script(3))});
            // A second section record for category 1, which startPrepared's comment names 文档.
            appendRecords(p.sectionFile(1), {{QStringLiteral("文档"), QStringLiteral(">3"),
                                              schema::kTrue, QString(), QString()}});
            RecordFileService files;
            // The second section's own shortcut file, so switching to that section shows exactly
            // 报告.
            QVERIFY(files.create(p.shortcutFile(1, 2), schema::shortcutFields(),
                                 {shortcut(QStringLiteral("报告"))}));
        });
        // The window must be active before the tests read focusWidget or send keys, or there may
        // be no focus widget to receive them.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    static QAccessibleInterface *of(QWidget *w) { return QAccessible::queryAccessibleInterface(w); }
    static QStringList childNames(QAccessibleInterface *iface)
    {
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i)
            names << iface->child(i)->text(QAccessible::Name);
        return names;
    }
    // Returns the one selected index, -1 for none, or -2 for several, so comparing against an
    // index fails in both wrong cases.
    static int selectedChild(QAccessibleInterface *iface)
    {
        int selected = -1;
        for (int i = 0; i < iface->childCount(); ++i) {
            if (iface->child(i)->state().selected) {
                if (selected != -1)
                    return -2; // more than one
                selected = i;
            }
        }
        return selected;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        // Focus can land only after the event loop runs, so this polls instead of failing at once.
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

private slots:
    void initTestCase()
    {
        for (int k = 1; k <= 3; ++k) {
            QFile f(script(k));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each run appends its own number on a new line to "started" in the temporary
            // directory.
            f.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2/started'\n")
                        .arg(k)
                        .arg(m_scripts.path())
                        .toUtf8());
            f.close();
            // Owner execute permission lets the launcher run the file as a program.
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
    }
    void cleanup()
    {
        // Removing the file lets the next test's started() begin empty.
        QFile::remove(m_scripts.filePath(QStringLiteral("started")));
        stop();
    }

    void everyPartIsNamedWithItsItems()
    {
        startPrepared();
        const LauncherCanvases c = canvases();

        QAccessibleInterface *bar = of(c.categoryBar);
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        QCOMPARE(childNames(bar), (QStringList{"我的程序", "我的文件夹", "网址"}));
        // The first category is the selected one after a fresh start.
        QCOMPARE(selectedChild(bar), 0);

        QAccessibleInterface *tabs = of(c.tabStrip);
        QCOMPARE(tabs->role(), QAccessible::PageTabList);
        QCOMPARE(childNames(tabs), (QStringList{"常用软件", "文档"}));
        QCOMPARE(selectedChild(tabs), 0);
        for (QAccessibleInterface *list : {bar, tabs}) {
            for (int i = 0; i < list->childCount(); ++i) {
                QCOMPARE(list->child(i)->role(), QAccessible::PageTab);
                QVERIFY(list->child(i)->state().selectable);
            }
        }

        // Shortcuts by title, described as their tooltips describe them; one without a title
        // is known by its address.
        QAccessibleInterface *grid = of(c.grid);
        QCOMPARE(grid->role(), QAccessible::List);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("常用软件"));
        // The expected address uses the same platform::shownAddress that the launcher shows.
        QCOMPARE(childNames(grid),
                 (QStringList{"记事本", platform::shownAddress(script(2)), "微信"}));
        QCOMPARE(grid->child(0)->text(QAccessible::Description), QStringLiteral("写点东西"));
        // 微信 has no remark, so its description falls back to its shown address, while 记事本 shows
        // its remark.
        QCOMPARE(grid->child(2)->text(QAccessible::Description), platform::shownAddress(script(3)));

        QCOMPARE(childNames(of(c.bottomLeft)), (QStringList{"程序菜单", "类别管理"}));
        QCOMPARE(childNames(of(c.bottomEdge)), (QStringList{"添加栏目", "栏目排序"}));

        // Each item knows its place, lies inside its canvas, and is a button, a tab or an entry.
        for (QWidget *canvas :
             {static_cast<QWidget *>(c.categoryBar), static_cast<QWidget *>(c.tabStrip),
              static_cast<QWidget *>(c.grid), static_cast<QWidget *>(c.bottomLeft),
              static_cast<QWidget *>(c.bottomEdge)}) {
            QAccessibleInterface *parent = of(canvas);
            // The canvas area is built in global coordinates, matching what rect() returns for
            // each item.
            const QRect area(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
            for (int i = 0; i < parent->childCount(); ++i) {
                QAccessibleInterface *item = parent->child(i);
                // child(i) must return the same pointer each time, because the focus tests compare
                // interfaces by pointer.
                QCOMPARE(item, parent->child(i)); // one interface per item
                QCOMPARE(item->parent(), parent);
                QCOMPARE(parent->indexOfChild(item), i);
                QVERIFY(item->isValid());
                QVERIFY2(area.contains(item->rect()), qPrintable(item->text(QAccessible::Name)));
                // childAt takes global coordinates, so a hit at an item's centre must find that
                // item.
                QCOMPARE(parent->childAt(item->rect().center().x(), item->rect().center().y()),
                         item);
                QVERIFY(item->actionInterface());
                // value(0) gives an empty string when there are no actions, so that case fails the
                // comparison instead of crashing.
                QCOMPARE(item->actionInterface()->actionNames().value(0),
                         QAccessibleActionInterface::pressAction());
            }
        }
        for (int i = 0; i < grid->childCount(); ++i)
            QCOMPARE(grid->child(i)->role(), QAccessible::ListItem);
        QCOMPARE(of(c.bottomLeft)->child(0)->role(), QAccessible::Button);

        // The window's own buttons are named by their tooltips too.
        QStringList header;
        // Collects every QAbstractButton in the window; the list is sorted because findChildren
        // order is not fixed.
        for (QAbstractButton *b : window().findChildren<QAbstractButton *>()) {
            QAccessibleInterface *button = of(b);
            QCOMPARE(button->role(), QAccessible::Button);
            header << button->text(QAccessible::Name);
        }
        header.sort();
        QCOMPARE(header, (QStringList{"关闭", "搜索", "最小化"}));
    }

    void theFocusedItemFollowsTheKeys()
    {
        startPrepared();
        const LauncherCanvases c = canvases();
        QAccessibleInterface *grid = of(c.grid);
        // At start the grid holds the keyboard with its first shortcut focused.
        QCOMPARE(QApplication::focusWidget(), c.grid);
        QCOMPARE(grid->focusChild(), grid->child(0));
        QVERIFY(grid->child(0)->state().focused);

        // End jumps to the last of the three shortcuts, index 2.
        key(Qt::Key_End);
        QCOMPARE(grid->focusChild(), grid->child(2));
        QVERIFY(!grid->child(0)->state().focused);
        QVERIFY(grid->child(2)->state().focused);

        // Shift+Tab goes back to the tabs, then to the bar: the shown one has the focus.
        key(Qt::Key_Backtab);
        QAccessibleInterface *tabs = of(c.tabStrip);
        QCOMPARE(tabs->focusChild(), tabs->child(0));
        // Once the keyboard leaves the grid, the grid reports no focused child.
        QCOMPARE(grid->focusChild(), nullptr);
        key(Qt::Key_Right);
        QCOMPARE(tabs->focusChild(), tabs->child(1));
        QCOMPARE(selectedChild(tabs), 1);
        // Right on the tab strip both moves the focus and selects, so the grid switches to the
        // second section.
        QCOMPARE(childNames(grid), QStringList{"报告"});

        key(Qt::Key_Backtab);
        QAccessibleInterface *bar = of(c.categoryBar);
        QCOMPARE(bar->focusChild(), bar->child(0));
        QVERIFY(bar->child(0)->state().focused && bar->child(0)->state().selected);

        // Round to the bottom bar: the button with the keyboard has the focus.
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Tab);
        // From the bar, three Tabs pass the tab strip and the grid and reach the bottom-left bar.
        QCOMPARE(of(c.bottomLeft)->focusChild(), of(c.bottomLeft)->child(0));
        key(Qt::Key_Right);
        QCOMPARE(of(c.bottomLeft)->focusChild(), of(c.bottomLeft)->child(1));
        key(Qt::Key_Right);
        // Right past the last bottom-left button carries the focus over to the bottom edge.
        QCOMPARE(of(c.bottomLeft)->focusChild(), nullptr);
        QCOMPARE(of(c.bottomEdge)->focusChild(), of(c.bottomEdge)->child(0));
    }

    void actionsDoWhatAClickDoes()
    {
        startPrepared();
        const LauncherCanvases c = canvases();
        QAccessibleInterface *grid = of(c.grid);

        // Pressing a shortcut starts it; its focus action gives it the keyboard.
        grid->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The script runs as a separate process, so this polls; "3" means only the third
        // shortcut's script ran.
        QTRY_COMPARE(started(), QStringLiteral("3"));
        grid->child(1)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        // focusedShortcut counts from 1, so child(1) gives 2.
        QCOMPARE(state().selection.focusedShortcut, 2);
        QCOMPARE(grid->focusChild(), grid->child(1));

        // A tab shows its section, a category its category; what they held goes.
        QAccessibleInterface *first = grid->child(0);
        // The id is kept instead of the pointer, because the interface may be deleted once the
        // grid is refilled.
        const QAccessible::Id firstId = QAccessible::uniqueId(first);
        of(c.tabStrip)
            ->child(1)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // currentSection counts from 1, so the second tab gives 2.
        QTRY_COMPARE(state().selection.currentSection, 2);
        QCOMPARE(childNames(grid), QStringList{"报告"});
        // Looking up the old id must yield null, meaning the replaced item's interface was
        // unregistered.
        QTRY_COMPARE(QAccessible::accessibleInterface(firstId), nullptr); // no stale entry stays
        QCOMPARE(selectedChild(of(c.tabStrip)), 1);

        QAccessibleInterface *bar = of(c.categoryBar);
        bar->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(state().selection.currentCategory, 3);
        QCOMPARE(selectedChild(bar), 2);
        QCOMPARE(childNames(of(c.tabStrip)), QStringList{"网址"});
        QCOMPARE(childNames(grid), QStringList{"百度"});

        // A bottom-bar button is clicked.
        QSignalSpy clicked(&app().launcher().bottomBar(), &BottomBar::activated);
        auto *order = of(c.bottomEdge)->child(1);
        QCOMPARE(order->text(QAccessible::Name), QStringLiteral("栏目排序"));
        // Any modal widget still active 50 ms later is closed, so a dialog opened by the press
        // cannot block doAction from returning.
        QTimer::singleShot(50, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        order->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.count(), 1);
        // The signal's first argument carries which button was activated.
        QCOMPARE(clicked.first().first().value<BottomBar::Button>(), BottomBar::SectionOrder);
    }

    void scrollArrowsAreButtons()
    {
        // The grid and the bar both scroll.
        start([](const DataPaths &p) {
            QList<QStringList> many;
            // Forty shortcuts are more than a 400-pixel window shows, so the grid must scroll.
            for (int k = 1; k <= 40; ++k)
                many.append(shortcut(QStringLiteral("项目%1").arg(k)));
            replaceRecords(p.shortcutFile(1, 1), many);
            QList<QStringList> categories;
            for (int n = 1; n <= 12; ++n)
                categories.append(
                    {QStringLiteral("类别%1").arg(n), QString(), QStringLiteral("1")});
            replaceRecords(p.categoryFile(), categories);
            RecordFileService files; // a short window
            QVERIFY(files.open(p.settingsFile()).ok());
            files.makeCurrent(p.settingsFile());
            // Record 2 of the settings file holds the window height in field 1.
            files.goTo(2);
            files.writeField(1, QStringLiteral("400")); // the least
            QVERIFY(files.close(p.settingsFile()).ok());
        });
        QCOMPARE(window().height(), 400);
        const LauncherCanvases c = canvases();
        QAccessibleInterface *grid = of(c.grid);
        // Waits until the grid has laid out and shows its down indicator.
        QTRY_VERIFY(state().downIndicator != 0);
        QAccessibleInterface *down = grid->child(grid->childCount() - 1);
        QCOMPARE(down->text(QAccessible::Name), QStringLiteral("向下滚动"));
        QCOMPARE(down->role(), QAccessible::Button);
        // The 40 shortcuts come first, then the down arrow as child 40, giving 41.
        QCOMPARE(grid->childCount(), 41);
        // Shortcuts scrolled out of the grid say so.
        QVERIFY(grid->child(39)->state().offscreen);
        QVERIFY(!grid->child(0)->state().offscreen);
        down->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(state().upIndicator != 0);
        QVERIFY(grid->child(0)->state().offscreen);
        // After scrolling, the up arrow sits at index 40, right after the shortcuts.
        QCOMPARE(grid->child(40)->text(QAccessible::Name), QStringLiteral("向上滚动"));

        QAccessibleInterface *bar = of(c.categoryBar);
        QTRY_VERIFY(app().launcher().categoryBar().view().down);
        // Twelve categories plus a trailing down arrow give 13 children.
        QCOMPARE(bar->childCount(), 13);
        QCOMPARE(bar->child(12)->text(QAccessible::Name), QStringLiteral("向下滚动"));
        QVERIFY(bar->child(11)->state().offscreen);
        bar->child(12)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(app().launcher().categoryBar().view().up);
        // In the bar the up arrow comes first, shifting every category by one.
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("向上滚动"));
        QVERIFY(bar->child(1)->state().offscreen); // 类别1 scrolled away
    }

    // Runs where Qt speaks to an accessibility bus (tests/access_bus.sh); elsewhere Qt sends
    // no events at all.
    void focusEventsNameTheItem()
    {
        // The recorder is installed before start so it sees the startup events; forgetEvents later
        // drops them.
        QTestAccessibility::initialize();
        startPrepared();
        // Without an active bridge no events arrive, so the test is skipped.
        if (!QAccessible::isActive())
            QSKIP("no accessibility bus");
        const LauncherCanvases c = canvases();
        forgetEvents();
        // Returns the latest Focus event's interface, since a canvas event may come before its
        // item's event.
        const auto lastFocus = [] {
            QAccessibleInterface *focused = nullptr;
            for (QAccessibleEvent *e : QTestAccessibility::events())
                if (e->type() == QAccessible::Focus)
                    focused = e->accessibleInterface();
            return focused;
        };
        // The grid starts on child 0; Right moves to child 1, the shortcut without a title.
        key(Qt::Key_Right);
        QTRY_COMPARE(lastFocus(), of(c.grid)->child(1));
        QCOMPARE(lastFocus()->text(QAccessible::Name), platform::shownAddress(script(2)));

        // Qt tells of the canvas that takes the keyboard; the item comes after it.
        forgetEvents();
        key(Qt::Key_Backtab);
        QTRY_COMPARE(lastFocus(), of(c.tabStrip)->child(0));
        forgetEvents();
        key(Qt::Key_Backtab);
        QTRY_COMPARE(lastFocus(), of(c.categoryBar)->child(0));
        forgetEvents();
        key(Qt::Key_Down);
        QTRY_COMPARE(lastFocus(), of(c.categoryBar)->child(1));
        QCOMPARE(lastFocus()->text(QAccessible::Name), QStringLiteral("我的文件夹"));
        forgetEvents();
        QTest::qWait(50);
        // Nothing moved, nothing said again.
        key(Qt::Key_Shift);
        QTest::qWait(50);
        // A lone modifier key moves nothing, so no Focus event may be recorded.
        QCOMPARE(lastFocus(), nullptr);
        forgetEvents();
        QTestAccessibility::cleanup();
    }

    // The recorder keeps copies of the events it is told and never frees them.
    static void forgetEvents()
    {
        // The recorded events are deleted first, then the list is cleared so no dangling pointers
        // stay in it.
        qDeleteAll(QTestAccessibility::events());
        QTestAccessibility::clearEvents();
    }
};

// QTEST_MAIN creates the application object that the widgets need, then runs every private slot as
// a test.
QTEST_MAIN(LauncherAccessTest)
#include "launcher_access_test.moc"
