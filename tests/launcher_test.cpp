/*
 * Drives the launcher as a user would, through LauncherFixture. Each slot starts the app on the
 * fixture's first-start data, and a test that needs other data calls start with a lambda that
 * edits the data files through DataPaths. Input goes through the move and click helpers, QTest on
 * the window handle, or events sent straight to a canvas. Assertions read three things: the
 * launcher's state() (selection, sprite id lists, view mode, indicators), the canvases' sprites,
 * and fields of the record files on disk through recordOf. That way each action is checked both
 * for what is shown and for what is stored.
 */
#include "launcher_fixture.h"

#include "app/resize_handle.h"
#include "app/skin_button.h"
#include "store/settings.h"

#include <QApplication>
#include <QDialog>
#include <QToolTip>
#include <QWheelEvent>

// The launcher as a person sees it: a real program folder, the real window, real mouse events.
class LauncherTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

private slots:
    // Each slot begins from the first-start data and ends with stop(), so selections and files
    // written by one test do not reach the next. The pointer's position is not reset, which
    // aSectionAddedToACategoryWithoutSectionFileMakesOne has to allow for.
    void init() { start(); }
    void cleanup() { stop(); }

    void showsTheFirstStartData()
    {
        // The rounded corners are cut out of the window's shape.
        QVERIFY(!window().mask().contains(QPoint(0, 0)));
        // A point well inside, (100, 200), stays in the mask, so the cut is at the corner and not
        // across the window.
        QVERIFY(window().mask().contains(QPoint(100, 200)));
        QCOMPARE(state().categoryNames, (QStringList{"我的程序", "我的文件夹", "网址"}));
        QCOMPARE(state().selection.currentCategory, 1);
        QCOMPARE(state().selection.currentSection, 1);
        QCOMPARE(state().sectionTabSprites.size(), 1);
        QCOMPARE(state().shortcutIconSprites.size(), 3);
        QCOMPARE(state().shortcutTitleSprites.size(), 3);
        QCOMPARE(state().view.viewMode, 3);
        auto *grid = canvases().grid;
        // With the first start's height of 500, the tab strip is 500 - 133 = 367 high, and one
        // 20-pixel tab leaves 347 for the grid. The grid's top of 110 is 90 + 20 for the one tab
        // above it, the same rule tabsStackAroundTheGrid checks with four tabs.
        QCOMPARE(grid->geometry(), QRect(40, 110, 210, 347)); // below the one tab, H - 133 - 20 high
    }

    // The first start's places keep the texts they were written with, and show by their Linux
    // names, on the grid and in the tooltip under the pointer.
    void theFirstStartPlacesShowByTheirLinuxNames()
    {
        auto *grid = canvases().grid;
        QStringList titles;
        // Titles are collected in the order of the sprite list, so the comparison checks their
        // order as well as their texts.
        for (int id : std::as_const(state().shortcutTitleSprites))
            titles.append(grid->getSpriteText(id));
        QCOMPARE(titles, (QStringList{"计算机", "文档", "回收站"}));
        // Record 1, field 1 of shortcut file (1, 1) still holds a different text from the title on
        // the grid, so the Linux name comes from display and not from the stored record.
        QCOMPARE(recordOf(paths().shortcutFile(1, 1), 1, 1), QStringLiteral("我的电脑"));
        move(grid, spriteCentre(grid, state().shortcutIconSprites[0]));
        // The tooltip appears only after the hover delay, so QTRY polls the state for up to 3000
        // ms instead of checking once.
        QTRY_COMPARE_WITH_TIMEOUT(state().tooltipText, QStringLiteral("计算机"), 3000);
    }

    void aClickOnACategoryShowsItAndIsStored()
    {
        auto *bar = canvases().categoryBar;
        // categorySprites is indexed from zero and categories are numbered from one: cell index 1
        // is category 2.
        const QPoint cell = spriteCentre(bar, state().categorySprites[1]);
        click(bar, cell);
        QCOMPARE(state().selection.currentCategory, 2);
        QCOMPARE(state().selection.pendingCategory, 0);
        QCOMPARE(canvases().grid->getSpriteText(state().shortcutTitleSprites.value(0)), QStringLiteral("本地磁盘(/)"));
        // Record 3, field 1 of the settings file holds the current category as text, here "2".
        QCOMPARE(recordOf(paths().settingsFile(), 3, 1), QStringLiteral("2"));

        // The current category's cell takes no hover marker, and a click there changes nothing.
        click(bar, cell);
        QCOMPARE(state().selection.currentCategory, 2);
        QCOMPARE(state().selection.categoryHoverSprite, 0);
    }

    void tabsStackAroundTheGrid()
    {
        start([](const DataPaths &p) {
            appendRecords(p.sectionFile(1), {{"二", ">1", "真"}, {"三", ">2", "真"}, {"四", ">4", "假"}, {"五", "<5", "真"}});
            RecordFileService files;
            QVERIFY(writeSetting(files, p, int(Setting::WindowHeight), QStringLiteral("500")));
            (void)files.open(p.categoryFile());
            files.makeCurrent(p.categoryFile());
            files.goTo(1);
            files.writeField(3, QStringLiteral("2"));
        });
        auto *strip = canvases().tabStrip;
        // At height 500 the strip is 500 - 133 = 367 high, the same rule that gives 347 + 20 in
        // the first-start test.
        QCOMPARE(strip->height(), 367);
        QList<int> tops;
        for (int id : std::as_const(state().sectionTabSprites))
            tops.append(strip->spriteTop(id));
        // Tabs up to the current one (1 and 2) stack from the top, 20 pixels apart. The rest (3 to
        // 5) stack at the strip's bottom, also 20 apart, and the grid lies between the two groups.
        QCOMPARE(tops, (QList<int>{1, 21, 308, 328, 348}));
        // Section 2's ">1" gives view mode 1.
        QCOMPARE(state().view.viewMode, 1);

        // A click on the title of tab 4 shows section 4 and remembers it in the category.
        click(strip, spriteCentre(strip, state().sectionTitleSprites[3]));
        QCOMPARE(state().selection.currentSection, 4);
        QCOMPARE(state().view.viewMode, 4);
        QCOMPARE(state().view.sideBySide, 2);
        // Section 4 has no shortcut file in this setup, so no shortcut sprites are made.
        QCOMPARE(state().shortcutTitleSprites.size(), 0);
        QCOMPARE(recordOf(paths().categoryFile(), 1, 3), QStringLiteral("4"));
        // Four tabs now sit above the grid, so it starts at 90 + 20 * 4 = 170.
        QCOMPARE(canvases().grid->y(), 90 + 20 * 4);

        // "<5" keeps the mode of the section shown before.
        click(strip, spriteCentre(strip, state().sectionTabSprites[4]));
        QCOMPARE(state().selection.currentSection, 5);
        QCOMPARE(state().view.viewMode, 4);
    }

    // The lambda gives category 3 a section file with no records. Its shortcut file (3, 1) is left
    // as the first start wrote it, which is why a shortcut still shows below.
    void anEmptyCategoryGetsANewSection()
    {
        start([](const DataPaths &p) {
            RecordFileService files;
            QVERIFY(files.create(p.sectionFile(3), schema::sectionFields()));
        });
        click(canvases().categoryBar, spriteCentre(canvases().categoryBar, state().categorySprites[2]));
        QCOMPARE(state().selection.currentCategory, 3);
        QCOMPARE(state().sectionTabSprites.size(), 1);
        QCOMPARE(canvases().tabStrip->getSpriteText(state().sectionTitleSprites[0]), QStringLiteral("新的栏目"));
        // Field 3 of category 3's record now names section 1, the one just made.
        QCOMPARE(recordOf(paths().categoryFile(), 3, 3), QStringLiteral("1"));
        // The shortcut file already at that number keeps its shortcuts.
        QCOMPARE(state().shortcutTitleSprites.size(), 1);
        QCOMPARE(canvases().grid->getSpriteText(state().shortcutTitleSprites[0]), QStringLiteral("百度"));
        QCOMPARE(recordOf(paths().shortcutFile(3, 1), 1, 1), QStringLiteral("百度"));
    }

    // Here category 3's section file and first shortcut file are removed before launch. Showing
    // the category leaves currentSection at 0, meaning no section, until createSection writes both
    // files and loadSections reads the new tab.
    void aSectionAddedToACategoryWithoutSectionFileMakesOne()
    {
        start([](const DataPaths &p) {
            QVERIFY(QFile::remove(p.sectionFile(3)));
            QVERIFY(QFile::remove(p.shortcutFile(3, 1)));
        });
        // The last test left the pointer on this cell: it comes from elsewhere, as a hand's would.
        move(canvases().grid, QPoint(5, 5));
        click(canvases().categoryBar, spriteCentre(canvases().categoryBar, state().categorySprites[2]));
        QCOMPARE(state().selection.currentCategory, 3);
        QCOMPARE(state().selection.currentSection, 0);
        QVERIFY(app().launcher().createSection(3, 1, QStringLiteral("新栏目")));
        app().launcher().loadSections();
        QCOMPARE(state().sectionTabSprites.size(), 1);
        QCOMPARE(recordOf(paths().sectionFile(3), 1, 1), QStringLiteral("新栏目"));
        QVERIFY(QFile::exists(paths().shortcutFile(3, 1)));
    }

    // Forty extra shortcuts make the grid overflow, so at the start only the down indicator
    // exists; an indicator id of 0 means none is shown.
    void theWheelScrollsOneRowAndTheIndicatorsFollow()
    {
        start([](const DataPaths &p) {
            QList<QStringList> many;
            for (int i = 1; i <= 40; ++i)
                many.append(shortcut(QStringLiteral("第%1个").arg(i)));
            appendRecords(p.shortcutFile(1, 1), many);
        });
        auto *grid = canvases().grid;
        const int first = state().shortcutIconSprites.first();
        QCOMPARE(grid->spriteTop(first), 5);
        QCOMPARE(state().upIndicator, 0);
        QVERIFY(state().downIndicator != 0);

        const QPoint inside = at(grid, {50, 50});
        // One wheel notch is 120 units. A delta of -120 scrolls down exactly one rowHeight, moving
        // the first icon from top 5 to 5 - rowHeight, and +120 brings it back to 5.
        QWheelEvent down(inside, grid->mapToGlobal(QPoint(50, 50)), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                         false);
        QApplication::sendEvent(grid, &down);
        QCOMPARE(grid->spriteTop(first), 5 - state().metrics.rowHeight);
        QVERIFY(state().upIndicator != 0);

        QWheelEvent up(inside, grid->mapToGlobal(QPoint(50, 50)), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                       false);
        QApplication::sendEvent(grid, &up);
        QCOMPARE(grid->spriteTop(first), 5);
        QCOMPARE(state().upIndicator, 0);
    }

    void hoveringMarksTheShortcut()
    {
        auto *grid = canvases().grid;
        const int icon = state().shortcutIconSprites[1];
        // The move goes through the window handle so Qt delivers it as real pointer motion. Icon
        // index 1 is the second shortcut, so hoveredShortcut, counted from one, becomes 2.
        QTest::mouseMove(window().windowHandle(), at(grid, spriteCentre(grid, icon)));
        QTRY_COMPARE(state().selection.hoveredShortcut, 2);
        const Sprite *title = grid->sprite(state().shortcutTitleSprites[1]);
        QVERIFY(title->font().underline());
        // The stored 16711680 is 0xFF0000 with red in the low byte, which is why it appears as
        // QColor(0, 0, 255).
        QCOMPARE(title->colour(), QColor(0, 0, 255)); // the hover colour, 16711680
        // A point 3 pixels inside the grid's bottom-right corner, clear of the first start's three
        // shortcuts, ends the hover.
        QTest::mouseMove(window().windowHandle(), at(grid, {grid->width() - 3, grid->height() - 3}));
        QTRY_COMPARE(state().selection.hoveredShortcut, 0);
        QVERIFY(!grid->sprite(state().shortcutTitleSprites[1])->font().underline());
    }

    void draggingTheCornerHandleResizesWithinTheLimits()
    {
        // The handle's inner pixel: the rest of the corner is cut away by the rounded shape.
        QWidget *corner = window().handle(8);
        QWindow *w = window().windowHandle();
        // From the first start's 260 x 500, a drag of (100, 60) gives 360 x 560. Width and height
        // are stored as records 1 and 2 of the settings file.
        const QPoint start = at(corner, {0, 0});
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        QTest::mouseMove(w, start + QPoint(100, 60));
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(100, 60));
        QTRY_COMPARE(window().size(), QSize(360, 560));
        QCOMPARE(recordOf(paths().settingsFile(), 1, 1), QStringLiteral("360"));
        QCOMPARE(recordOf(paths().settingsFile(), 2, 1), QStringLiteral("560"));

        // The handle is looked up again because the resize moved it.
        const QPoint again = at(window().handle(8), {0, 0});
        QTest::mousePress(w, Qt::LeftButton, {}, again);
        // A drag of (500, 500) would give 860 x 1060. The size is held to 460 x 700, and that
        // limited size is what gets stored.
        QTest::mouseMove(w, again + QPoint(500, 500));
        QTest::mouseRelease(w, Qt::LeftButton, {}, again + QPoint(500, 500));
        QTRY_COMPARE(window().size(), QSize(460, 700));
        QCOMPARE(recordOf(paths().settingsFile(), 1, 1), QStringLiteral("460"));
        QCOMPARE(recordOf(paths().settingsFile(), 2, 1), QStringLiteral("700"));
    }

    // Every button of the frame names itself and answers the pointer; the spark opens the search.
    void frameButtonsHaveTooltipsHoverAndActions()
    {
        QCOMPARE(window().specialButton()->toolTip(), QStringLiteral("搜索"));
        BottomBar &bar = app().launcher().bottomBar();
        const QStringList expected{"程序菜单", "类别管理", "添加栏目", "栏目排序"};
        // The loop takes ProgramMenu to SectionOrder as consecutive values from 1, which matches
        // expected[b - 1]. Buttons up to Categories are on the bottom-left canvas, the rest on the
        // bottom edge.
        for (int b = BottomBar::ProgramMenu; b <= BottomBar::SectionOrder; ++b) {
            auto *canvas = b <= BottomBar::Categories ? canvases().bottomLeft : canvases().bottomEdge;
            const QPoint centre = spriteCentre(canvas, bar.sprite(BottomBar::Button(b)));
            move(canvas, centre);
            QTRY_COMPARE(bar.hovered(), BottomBar::Button(b));
            // A ToolTip help event is sent straight to the canvas instead of waiting for the hover
            // delay, and the canvas answers it by showing the button's name.
            QHelpEvent help(QEvent::ToolTip, centre, canvas->mapToGlobal(centre));
            QApplication::sendEvent(canvas, &help);
            QTRY_COMPARE(QToolTip::text(), expected[b - 1]);
        }
        move(canvases().grid, {20, 20});
        // Moving onto the grid leaves every button, and Button(0) means none is hovered.
        QTRY_COMPARE(bar.hovered(), BottomBar::Button(0));

        bool searched = false;
        // The click opens a modal dialog whose loop keeps mouseClick from returning. A timer
        // started beforehand therefore finds the active modal widget, records whether it is the
        // search dialog and rejects it so the click can return.
        QTimer::singleShot(50, [&searched] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                searched = dialog->windowTitle() == QStringLiteral("搜索");
                dialog->reject();
            }
        });
        QTest::mouseClick(window().specialButton(), Qt::LeftButton);
        QTRY_VERIFY(searched);
    }

    // A section with no shortcuts says how to fill it; the hint goes with the first shortcut.
    void anEmptySectionShowsAHint()
    {
        QVERIFY(!state().shortcutIconSprites.isEmpty());
        QCOMPARE(canvases().grid->placeholderText(), QString());
        // The app is stopped and started again with an empty section 2 added to category 1, plus
        // an empty shortcut file for it.
        stop();
        start([](const DataPaths &p) {
            appendRecords(p.sectionFile(1), {{QStringLiteral("空"), QStringLiteral(">1"), QStringLiteral("真"), {}, {}}});
            RecordFileService files;
            QVERIFY(files.create(p.shortcutFile(1, 2), schema::shortcutFields()));
        });
        app().launcher().showSection(2);
        QCOMPARE(canvases().grid->placeholderText(), QStringLiteral("右键或拖入文件来添加快捷方式"));
        app().launcher().showSection(1);
        QCOMPARE(canvases().grid->placeholderText(), QString());
    }

    void sectionOrderWithOneSectionSaysSo()
    {
        // Category 1 has only the first start's one section, so ordering is refused with a notice,
        // and pressedButton at 0 shows no button is left pressed.
        QCOMPARE(sectionOrderNotice(), QStringLiteral("此类别只有一个栏目,因此不能排序"));
        QCOMPARE(state().pressedButton, 0);
    }
};

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
