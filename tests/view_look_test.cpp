/*
 * Tests the launcher window's drawing and tooltips on a real program folder through
 * LauncherFixture. Each test passes start() a callback that fills the folder with records and
 * settings, then sends pointer events to the sprite canvases of the grid, the tab strip and the
 * category bar. The checks read the fixture's state() sprite lists and the grabbed images, whose
 * pixels are compared with kSkinGridGround. cleanup() hides any tooltip and calls stop() after
 * every test.
 */
#include "launcher_fixture.h"

#include "assets/skin_palette.h"
#include "store/settings.h"
#include "view/category_bar.h"
#include "view/section_tabs.h"
#include "view/shortcut_grid.h"
#include "view/tooltip.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

// What the window looks like and how its tooltips behave, on a real program folder with real
// pointer events: the picture the user sees is checked, not only the state behind it.
class ViewLookTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    SpriteCanvas *grid() { return canvases().grid; }
    SpriteCanvas *strip() { return canvases().tabStrip; }
    SpriteCanvas *bar() { return canvases().categoryBar; }

    // QVERIFY inside a void helper returns only from the helper: a failed write is recorded, but
    // the caller carries on.
    static void setSize(const DataPaths &p, int width, int height)
    {
        RecordFileService files;
        QVERIFY(writeSetting(files, p, int(Setting::WindowWidth), QString::number(width)));
        QVERIFY(writeSetting(files, p, int(Setting::WindowHeight), QString::number(height)));
    }
    // Category 1 gets these sections (the first one keeps its shortcuts), section `shown` open.
    static void setSections(const DataPaths &p, const QStringList &titles, int shown,
                            const QString &view = ">3")
    {
        // Each section record is a title, a view code and a third field. The category record's
        // CategoryLastSection field picks the tab that starts open, so it is written in the same
        // step.
        QList<QStringList> sections;
        for (const QString &t : titles)
            sections.append({t, view, QStringLiteral("真")});
        replaceRecords(p.sectionFile(1), sections);
        RecordFileService files;
        (void)files.open(p.categoryFile());
        files.makeCurrent(p.categoryFile());
        files.goTo(1);
        files.writeField(CategoryLastSection, QString::number(shown));
        QVERIFY(files.flush().ok());
    }
    static void setShortcuts(const DataPaths &p, int count, const QString &remark = {})
    {
        QList<QStringList> many;
        for (int i = 1; i <= count; ++i) {
            QStringList s = shortcut(QStringLiteral("第%1个gjpqy").arg(i));
            // Only the first shortcut carries the remark, so the tooltip tests hover shortcut 0.
            // Every title ends in letters with descenders, which would leave marks above the grid
            // if a scrolled-off row were still drawn.
            s[4] = i == 1 ? remark : QString();
            many.append(s);
        }
        replaceRecords(p.shortcutFile(1, 1), many);
    }
    // The smallest window with the most categories allowed.
    static void fourteenCategories(const DataPaths &p)
    {
        // With 14 cells in a 400-pixel window the last cell falls below the bar, which the wheel
        // test relies on.
        setSize(p, 260, 400);
        QList<QStringList> categories;
        for (int n = 1; n <= 14; ++n)
            categories.append(
                {QStringLiteral("类别%1").arg(n), QStringLiteral("&Folder"), QStringLiteral("1")});
        replaceRecords(p.categoryFile(), categories);
    }
    void wheel(QWidget *canvas, int delta)
    {
        const QPoint inside(canvas->width() / 2, canvas->height() / 2);
        // A delta of -120 is one notch toward the user, which moves the content up; the event is
        // built at the canvas centre.
        QWheelEvent event(inside, canvas->mapToGlobal(inside), {}, {0, delta}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    }
    QRect globalRect(SpriteCanvas *c, int id)
    {
        // Sprite coordinates are local to the canvas; mapping the top-left corner makes the
        // rectangle comparable with a tooltip's global geometry.
        return {c->mapToGlobal(QPoint(c->spriteLeft(id), c->spriteTop(id))),
                QSize(c->spriteWidth(id), c->spriteHeight(id))};
    }
    // Accepts every message box while it lives.
    struct BoxCloser
    {
        BoxCloser()
        {
            // Polls every 20 ms and accepts any modal message box, which would otherwise stop the
            // test while start() or a click waits on it.
            QObject::connect(&timer, &QTimer::timeout, [] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->accept();
            });
            timer.start(20);
        }
        QTimer timer;
    };

private slots:
    void cleanup()
    {
        QToolTip::hideText();
        stop();
    }

    void aCategoryWithoutReadableSectionsShowsNoTabs_data()
    {
        // An empty value means the file is only removed; otherwise these bytes replace it.
        QTest::addColumn<QByteArray>("sectionFile"); // empty: missing
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("unreadable") << QByteArray("not a record file at all, only some words");
    }
    void aCategoryWithoutReadableSectionsShowsNoTabs()
    {
        QFETCH(QByteArray, sectionFile);
        BoxCloser closer;
        start([&](const DataPaths &p) {
            setSections(p, {"一", "二", "三"}, 1);
            QFile::remove(p.sectionFile(2));
            if (!sectionFile.isEmpty()) {
                QFile f(p.sectionFile(2));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(sectionFile);
            }
        });
        QCOMPARE(state().sectionTabSprites.size(), 3);
        // Saved while the third tab still exists, so that a later click lands where no tab
        // remains.
        const QPoint oldTab = spriteCentre(strip(), state().sectionTabSprites[2]);
        click(bar(), spriteCentre(bar(), state().categorySprites[1]));
        QCOMPARE(state().selection.currentCategory, 2);
        QCOMPARE(state().sectionTabSprites.size(), 0);
        QCOMPARE(strip()->spriteCount(), 0);
        QCOMPARE(state().selection.currentSection, 0);
        QCOMPARE(state().shortcutIconSprites.size(), 0);

        // Where a tab was, a click shows nothing and stores nothing.
        click(strip(), oldTab);
        QCOMPARE(state().selection.currentSection, 0);
        // The category file's record 1, field 3 must still read 1: the click on an empty strip
        // wrote nothing.
        QCOMPARE(recordOf(paths().categoryFile(), 1, 3), QStringLiteral("1"));

        closer.timer.stop();
        QCOMPARE(sectionOrderNotice(), QStringLiteral("此类别没有栏目!!"));
    }

    void scrolledRowsLeaveNothingAboveTheGrid_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("small icons") << ">1";
        QTest::newRow("large icons") << ">3";
        QTest::newRow("large icons, titles right") << ">5";
    }
    void scrolledRowsLeaveNothingAboveTheGrid()
    {
        QFETCH(QString, view);
        start([&](const DataPaths &p) {
            setSections(p, {"一"}, 1, view);
            setShortcuts(p, 60);
        });
        wheel(grid(), -120);
        int firstShown = INT_MAX;
        for (int id : std::as_const(state().shortcutIconSprites))
            if (grid()->spriteTop(id) >= 0)
                firstShown = std::min(firstShown, grid()->spriteTop(id));
        // After one notch the smallest non-negative sprite top is the first row still shown, and
        // the first shortcut's top has gone negative.
        QVERIFY(firstShown > 0 && firstShown < INT_MAX);
        QVERIFY(grid()->spriteTop(state().shortcutIconSprites[0]) < 0);

        // Above the first row shown the grid is its plain ground: no descenders, no icon edges.
        const QImage image = grid()->grab().toImage();
        // With the first shown row at, say, 40, rows 0 to 37 are checked; the right 20 columns are
        // left out because the scroll arrow is drawn there.
        for (int y = 0; y < firstShown - 2; ++y)
            for (int x = 0; x < image.width() - 20; ++x) // the up arrow sits at the right
                QVERIFY2(image.pixel(x, y) == kSkinGridGround,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));

        // A shortcut scrolled away cannot be hovered through what is left of it.
        move(grid(), {grid()->spriteLeft(state().shortcutIconSprites[0]) + 4, 1});
        QCOMPARE(state().selection.hoveredShortcut, 0);
    }

    void longTabTitlesFitInsideTheirTabs_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrowest window") << 260;
        QTest::newRow("widest window") << 460;
    }
    void longTabTitlesFitInsideTheirTabs()
    {
        QFETCH(int, width);
        const QString longTitle =
            QStringLiteral("一个很长很长的栏目标题,窄窗口里的标签放不下它的全部文字啊啊啊");
        const QStringList titles{longTitle, QStringLiteral("短"), longTitle};
        start([&](const DataPaths &p) {
            setSize(p, width, 500);
            setSections(p, titles, 1);
        });
        for (int i = 0; i < 3; ++i) {
            const int tab = state().sectionTabSprites[i], title = state().sectionTitleSprites[i];
            const QString shown = strip()->getSpriteText(title);
            // A title either shows in full or ends in an ellipsis, and it stays at least 4 pixels
            // inside its tab on both sides.
            QVERIFY2(shown == titles[i] || shown.endsWith(QStringLiteral("…")), qPrintable(shown));
            QVERIFY(strip()->spriteLeft(title) >= strip()->spriteLeft(tab) + 4);
            QVERIFY(strip()->spriteLeft(title) + strip()->spriteWidth(title) <=
                    strip()->spriteLeft(tab) + strip()->spriteWidth(tab) - 4);
        }
        QCOMPARE(strip()->getSpriteText(state().sectionTitleSprites[1]), QStringLiteral("短"));
        if (width == 260)
            QVERIFY(strip()->getSpriteText(state().sectionTitleSprites[0]) != longTitle);

        // A wider window shows more of a cut title.
        const QString before = strip()->getSpriteText(state().sectionTitleSprites[0]);
        // The window switches to the other width. QTRY waits for the relayout, and the cut title
        // must change either way.
        window().resize(width == 260 ? 460 : 260, 500);
        QTRY_VERIFY(strip()->getSpriteText(state().sectionTitleSprites[0]) != before);
        const int tab = state().sectionTabSprites[0], title = state().sectionTitleSprites[0];
        QVERIFY(strip()->spriteLeft(title) + strip()->spriteWidth(title) <=
                strip()->spriteLeft(tab) + strip()->spriteWidth(tab) - 4);
    }

    void theOpenSectionsTabLooksSelected()
    {
        start([](const DataPaths &p) { setSections(p, {"一", "二", "三"}, 2); });
        // Samples the pixel 3 to the right and 14 down from each tab's corner: only the open tab
        // is drawn in the grid's ground colour there.
        const auto looks = [this] {
            const QImage image = strip()->grab().toImage();
            QList<bool> open;
            for (int id : std::as_const(state().sectionTabSprites))
                open.append(image.pixel(strip()->spriteLeft(id) + 3, strip()->spriteTop(id) + 14) ==
                            kSkinGridGround);
            return open;
        };
        // Tab 2 starts open because setSections was given 2; section numbers count from 1, while
        // the sprite lists count from 0.
        QCOMPARE(looks(), (QList<bool>{false, true, false}));
        click(strip(), spriteCentre(strip(), state().sectionTabSprites[2]));
        QCOMPARE(state().selection.currentSection, 3);
        QCOMPARE(looks(), (QList<bool>{false, false, true}));
        // Hovering the open tab keeps its look; hovering another one does not make it look open.
        move(strip(), spriteCentre(strip(), state().sectionTabSprites[2]) + QPoint(40, 0));
        move(strip(), spriteCentre(strip(), state().sectionTabSprites[0]) + QPoint(40, 0));
        // hoveredTab also counts from 1, so the first tab, hovered last, gives 1.
        QCOMPARE(state().selection.hoveredTab, 1);
        QCOMPARE(looks(), (QList<bool>{false, false, true}));
    }

    void theWheelScrollsTheCategoryBar()
    {
        start(fourteenCategories);
        const CategoryBar &cells = app().launcher().categoryBar();
        const auto top = [this](int n) { return bar()->spriteTop(state().categorySprites[n - 1]); };
        // The bar starts at its top: the first cell is at 0 and the last one reaches past the
        // bottom, so only the down arrow is offered.
        QCOMPARE(top(1), 0);
        QVERIFY(top(14) + CategoryBar::kCellHeight > bar()->height());
        QVERIFY(cells.view().down && !cells.view().up);

        for (int i = 0; i < 14; ++i)
            wheel(bar(), -120);
        QVERIFY(cells.view().up && !cells.view().down);
        // After fourteen notches the last cell sits wholly inside the bar but less than a cell
        // above its bottom: scrolling stopped at the end and went no further.
        QVERIFY(top(14) + CategoryBar::kCellHeight <= bar()->height());
        QVERIFY(top(14) + 2 * CategoryBar::kCellHeight > bar()->height());
        QVERIFY(top(1) < 0);
        // The arrow bands are clear of cells: the top one shows the bar's ground and an arrow.
        QCOMPARE(bar()->spriteAt({20, 2}) != 0, true);
        QCOMPARE(state().categorySprites.indexOf(bar()->spriteAt({20, 2})), -1);

        // A cell reached by the wheel can be chosen.
        click(bar(), spriteCentre(bar(), state().categorySprites[13]));
        QCOMPARE(state().selection.currentCategory, 14);

        // A click on the up arrow scrolls by one cell.
        const int before = top(14);
        // One click on the up arrow moves every cell down by exactly kCellHeight and leaves the
        // chosen category as it was.
        click(bar(), {8 + 15, 9});
        QCOMPARE(top(14), before + CategoryBar::kCellHeight);
        QCOMPARE(state().selection.currentCategory, 14);
    }

    void theShownCategoryStartsInView()
    {
        start([](const DataPaths &p) {
            fourteenCategories(p);
            RecordFileService files;
            QVERIFY(writeSetting(files, p, int(Setting::ShownCategory), QStringLiteral("12")));
        });
        QCOMPARE(state().selection.currentCategory, 12);
        const int cell = state().categorySprites[11];
        // Category 12, sprite index 11, is chosen by the ShownCategory setting and starts clear of
        // both arrow bands.
        QVERIFY(bar()->spriteTop(cell) >= kCategoryArrowBand);
        QVERIFY(bar()->spriteTop(cell) + CategoryBar::kCellHeight <=
                bar()->height() - kCategoryArrowBand);
        // Growing the window keeps it in view too.
        window().resize(260, 700);
        // The resize is laid out after an event turn, so the bar height is waited for before the
        // cell is checked again.
        QTRY_COMPARE(bar()->height(), 700 - 132);
        QVERIFY(bar()->spriteTop(cell) + CategoryBar::kCellHeight <= bar()->height());
    }

    void theGridTooltipIsWrappedAndBelowTheShortcut()
    {
        const QString remark =
            QStringLiteral("一条很长的备注,它在大约三百像素处换行,而不是一整行横跨整个屏幕:"
                           "这样的提示才读得下去。Long remarks wrap as well as short ones do.");
        start([&](const DataPaths &p) { setShortcuts(p, 3, remark); });
        const int icon = state().shortcutIconSprites[0], title = state().shortcutTitleSprites[0];
        move(grid(), spriteCentre(grid(), icon));
        // The first shortcut is the one with the remark; the pointer has to rest before the
        // tooltip appears, hence the 3-second limit.
        QTRY_VERIFY_WITH_TIMEOUT(shownTooltip() != nullptr, 3000);
        const QRect tip = shownTooltip()->geometry();
        // 40 pixels of slack above kTooltipWidth; a height of more than two text lines shows that
        // the remark wrapped.
        QVERIFY2(tip.width() <= kTooltipWidth + 40, qPrintable(QString::number(tip.width())));
        QVERIFY(tip.height() > 2 * QFontMetrics(QToolTip::font()).height());
        // The tooltip starts below the title and does not touch the icon, so it hides neither.
        QVERIFY(tip.top() > globalRect(grid(), title).bottom());
        QVERIFY(!tip.intersects(globalRect(grid(), icon)));
        QCOMPARE(state().tooltipText, remark);
    }

    void noTooltipDuringAPressOrADrag()
    {
        start([](const DataPaths &p) { setShortcuts(p, 3, QStringLiteral("备注")); });
        const QPoint centre = spriteCentre(grid(), state().shortcutIconSprites[0]);
        move(grid(), centre);
        // The press is held for 1400 ms, then dragged onto the third shortcut for another 1400 ms,
        // and neither wait may bring up a tooltip. The release keeps the button from staying down.
        QTest::mousePress(handle(), Qt::LeftButton, {}, at(grid(), centre));
        QTest::qWait(1400);
        QVERIFY(shownTooltip() == nullptr);
        move(grid(), spriteCentre(grid(), state().shortcutIconSprites[2])); // a drag
        QTest::qWait(1400);
        QVERIFY(shownTooltip() == nullptr);
        QTest::mouseRelease(handle(), Qt::LeftButton, {},
                            at(grid(), spriteCentre(grid(), state().shortcutIconSprites[2])));
    }

    void theTooltipWaitsForThePointerToRest()
    {
        start([](const DataPaths &p) { setShortcuts(p, 3, QStringLiteral("备注")); });
        const QPoint centre = spriteCentre(grid(), state().shortcutIconSprites[0]);
        // Moving over the same shortcut starts the second again.
        for (int i = 0; i < 6; ++i) {
            // Six one-pixel moves, 300 ms apart, keep the pointer from resting for 1.8 seconds
            // with no tooltip; once it stops, one must come within 2 seconds.
            move(grid(), centre + QPoint(i % 2, 0));
            QTest::qWait(300);
        }
        QVERIFY(shownTooltip() == nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(shownTooltip() != nullptr, 2000);
    }

    void theCategoryNameComesBackAfterTheGrid()
    {
        start();
        const QPoint cell = spriteCentre(bar(), state().categorySprites[1]);
        move(bar(), cell);
        QTRY_VERIFY(shownTooltip() != nullptr);
        // Hovers the second category cell of the default folder; its tooltip must appear to the
        // right of the cell's left edge plus 30.
        QCOMPARE(QToolTip::text().contains(QStringLiteral("我的文件夹")), true);
        // Beside the cell, not over it.
        QVERIFY(shownTooltip()->geometry().left() >
                bar()->mapToGlobal(QPoint(CategoryBar::kCellLeft + 30, 0)).x());

        // Moving into the grid's bottom-right corner must hide the category tooltip, and going
        // back to the cell must bring it back.
        move(grid(), {grid()->width() - 5, grid()->height() - 5});
        QTRY_VERIFY(shownTooltip() == nullptr);
        move(bar(), cell);
        QTRY_VERIFY(shownTooltip() != nullptr);
        QVERIFY(QToolTip::text().contains(QStringLiteral("我的文件夹")));
    }

    void tooltipLinesStayNarrow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << QStringLiteral("我的电脑") << 1;
        QTest::newRow("own line breaks") << QStringLiteral("一\n二\n\n三") << 4;
        QTest::newRow("long Chinese") << QString(60, QChar(0x6C49)) << -1;
        QTest::newRow("long words") << QStringLiteral("word ").repeated(40) << -1;
        QTest::newRow("one long word") << QString(120, u'x') << -1;
    }
    void tooltipLinesStayNarrow()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        const QFont font = QToolTip::font();
        const QStringList wrapped = wrapTooltipLines(text, font);
        // A count of -1 means the number of lines depends on the font, so the test only asks for
        // more than one; "一\n二\n\n三" keeps its empty line and gives 4.
        if (lines > 0)
            QCOMPARE(wrapped.size(), lines);
        else
            QVERIFY(wrapped.size() > 1);
        QString joined;
        for (const QString &line : wrapped) {
            QVERIFY2(QFontMetrics(font).horizontalAdvance(line) <= kTooltipWidth, qPrintable(line));
            joined += line;
        }
        // Spaces and line breaks may be dropped at a break, so both sides are compared without
        // them; every other character must come through in order.
        QString plain = text;
        plain.remove(u' ').remove(u'\n');
        QCOMPARE(joined.remove(u' '), plain);
    }
};

QTEST_MAIN(ViewLookTest)
#include "view_look_test.moc"
