#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "platform/icon_provider.h"
#include "view/grid_layout.h"
#include "view/shortcut_grid.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QWheelEvent>

// A section of 5000 shortcuts, each pointing at a file of its own: the window shows the rows
// on screen with their icons at once and makes the others while it stays usable.
class BigSectionTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    static constexpr int kShortcuts = 5000;
    // Shortcut 1 shows a red picture; the shortcut this many rows down a blue one, and it
    // starts a script that notes its starts.
    static constexpr int kRowsDown = 120;

    QTemporaryDir m_files;
    int m_far = 0; // the shortcut kRowsDown rows below the first

    SpriteCanvas *grid() { return canvases().grid; }
    QString file(int k) const { return m_files.filePath(QStringLiteral("文件%1.txt").arg(k)); }
    QString farScript() const { return m_files.filePath(QStringLiteral("far.sh")); }
    QString starts() const
    {
        QFile f(m_files.filePath(QStringLiteral("started")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString addressOf(int k) const
    {
        if (k == 1)
            return m_files.filePath(QStringLiteral("red.png"));
        if (k == m_far)
            return farScript();
        return file(k);
    }
    // The pixel at the centre of shortcut k's icon as the grid paints it.
    QColor shownCentre(int k)
    {
        const QImage shot = grid()->grab().toImage();
        return shot.pixelColor(spriteCentre(grid(), state().shortcutIconSprites[k - 1]));
    }
    bool showsItsIcon(int k)
    {
        const int size = grid()->spriteWidth(state().shortcutIconSprites[k - 1]);
        const QPixmap icon = app().commands().context().icons.iconFor(addressOf(k), size);
        return grid()->sprite(state().shortcutIconSprites[k - 1])->picture().cacheKey() == icon.cacheKey();
    }
    QList<int> shownShortcuts()
    {
        QList<int> shown;
        const QRect area(QPoint(0, 0), grid()->size());
        for (int k = 1; k <= state().shortcutIconSprites.size(); ++k) {
            const int id = state().shortcutIconSprites[k - 1];
            if (grid()->spriteTop(id) >= 0 && grid()->sprite(id)->rect().intersects(area))
                shown << k;
        }
        return shown;
    }
    // Where every icon and title sprite stands, icons first.
    QList<QPoint> spritePlaces()
    {
        QList<QPoint> places;
        for (int id : std::as_const(state().shortcutIconSprites) + state().shortcutTitleSprites)
            places << QPoint(grid()->spriteLeft(id), grid()->spriteTop(id));
        return places;
    }
    void turnWheel(int notches)
    {
        const QPoint inside(50, 50);
        QWheelEvent event(at(grid(), inside), grid()->mapToGlobal(inside), {}, {0, 120 * notches}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid(), &event);
    }

private slots:
    void initTestCase()
    {
        for (int k = 1; k <= kShortcuts; ++k) {
            QFile f(file(k));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(m_files.filePath(QStringLiteral("red.png"))));
        QFile script(farScript());
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho x >> '%1/started'\n").arg(m_files.path()).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    }

    void init()
    {
        // Large icons with titles, several to a row: the columns are known once laid out.
        m_far = 0;
        start([this](const DataPaths &p) {
            QList<QStringList> records;
            records.reserve(kShortcuts);
            for (int k = 1; k <= kShortcuts; ++k) {
                QStringList record = shortcut(QStringLiteral("文件%1").arg(k), file(k));
                record[2] = file(k); // the icon's address
                records.append(record);
            }
            replaceRecords(p.shortcutFile(1, 1), records);
        });
        const int columns = columnCount(window().width(), state().view.viewMode, state().view.sideBySide);
        QVERIFY(columns > 0);
        m_far = 1 + kRowsDown * columns;
        // The addresses of shortcut 1 and the far one, as the program would store them.
        const QString section = paths().shortcutFile(1, 1);
        RecordFileService &files = app().files();
        files.makeCurrent(section);
        for (int k : {1, m_far}) {
            files.goTo(k);
            files.writeField(ShortcutAddress, addressOf(k));
            files.writeField(ShortcutIcon, addressOf(k));
        }
        QVERIFY(files.flush().ok());
        app().launcher().loadShortcuts();
        app().launcher().grid().updateScrollIndicators();
    }
    void cleanup() { stop(); }

    void theFirstFrameHasTheIconsOnScreen()
    {
        ShortcutGrid &g = app().launcher().grid();
        // Only the rows shown and one more are made before the first frame.
        const int made = int(state().shortcutIconSprites.size());
        QCOMPARE(made, g.shortcutsOnScreen());
        QCOMPARE(g.pendingShortcuts(), kShortcuts - made);
        QVERIFY(made < 100);
        const QList<int> shown = shownShortcuts();
        QVERIFY(shown.size() >= 4);
        QVERIFY(shown.size() < made);
        for (int k : shown)
            QVERIFY2(showsItsIcon(k), qPrintable(QString::number(k)));
        QCOMPARE(shownCentre(1), QColor(Qt::red));
        QVERIFY(state().downIndicator != 0);
        QCOMPARE(state().upIndicator, 0);

        // The rest arrives from the event loop, each where a whole layout puts it, and nothing
        // shown moves meanwhile.
        const int firstTitleLeft = grid()->spriteLeft(state().shortcutTitleSprites.first());
        QTRY_COMPARE_WITH_TIMEOUT(g.pendingShortcuts(), 0, 30000);
        QCOMPARE(state().shortcutIconSprites.size(), kShortcuts);
        QCOMPARE(state().shortcutTitleSprites.size(), kShortcuts);
        QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites.last()), QStringLiteral("文件%1").arg(kShortcuts));
        QCOMPARE(grid()->spriteLeft(state().shortcutTitleSprites.first()), firstTitleLeft);
        const QList<QPoint> places = spritePlaces();
        g.layoutGrid();
        QCOMPARE(spritePlaces(), places);

        const int lastTop = grid()->spriteTop(state().shortcutIconSprites.last());
        QTRY_COMPARE_WITH_TIMEOUT(g.pendingIcons(), 0, 30000);
        QVERIFY(showsItsIcon(kShortcuts));
        QCOMPARE(grid()->spriteTop(state().shortcutIconSprites.last()), lastTop);
        QVERIFY(state().downIndicator != 0);
    }

    void makingTheRestLeavesTheRecordFilesAsTheyStood()
    {
        // A command between two slices stands on a record of another file and expects to find
        // it there; the section's own file keeps its record too.
        RecordFileService &files = app().files();
        const QString section = paths().shortcutFile(1, 1);
        files.makeCurrent(section);
        QVERIFY(files.goTo(3));
        files.makeCurrent(paths().categoryFile());
        QVERIFY(files.goTo(2));
        QVERIFY(app().launcher().grid().pendingShortcuts() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(app().launcher().grid().pendingShortcuts(), 0, 30000);
        QCOMPARE(files.currentPath(), paths().categoryFile());
        QCOMPARE(files.recordNumber(), 2);
        files.makeCurrent(section);
        QCOMPARE(files.recordNumber(), 3);
    }

    void aRowScrolledIntoViewGetsItsIconsAtOnce()
    {
        // The wheel turns before the section is whole: the input first makes the rest.
        QVERIFY(app().launcher().grid().pendingShortcuts() > 0);
        QVERIFY(app().launcher().grid().pendingIcons() > 0);
        turnWheel(-kRowsDown);
        QCOMPARE(app().launcher().grid().pendingShortcuts(), 0);
        QCOMPARE(state().shortcutIconSprites.size(), kShortcuts);
        const int farIcon = state().shortcutIconSprites[m_far - 1];
        QCOMPARE(grid()->spriteTop(farIcon), 5);
        QVERIFY(showsItsIcon(m_far));
        for (int k : shownShortcuts())
            QVERIFY2(showsItsIcon(k), qPrintable(QString::number(k)));
        QVERIFY(state().upIndicator != 0);
        QVERIFY(state().downIndicator != 0);
    }

    void aClickWhileIconsArriveStartsTheRightShortcut()
    {
        turnWheel(-kRowsDown);
        QVERIFY(app().launcher().grid().pendingIcons() > 0);
        click(grid(), spriteCentre(grid(), state().shortcutIconSprites[m_far - 1]));
        QTRY_COMPARE(starts(), QStringLiteral("x\n"));
    }

    // Many files dropped onto a cell on screen: the rows on screen show them at once, where the
    // grid stood; the rest, and the shortcuts pushed down, arrive from the event loop, in order,
    // each where a whole layout puts it.
    void manyFilesDroppedOntoACellComeInOrder_data()
    {
        QTest::addColumn<int>("rowsScrolled");
        QTest::newRow("first row") << 0;
        QTest::newRow("scrolled") << 3;
    }
    void manyFilesDroppedOntoACellComeInOrder()
    {
        QFETCH(int, rowsScrolled);
        constexpr int kDropped = 600;
        turnWheel(-rowsScrolled); // any input first makes the whole section
        QList<QUrl> urls;
        QStringList titles;
        for (int i = 1; i <= kDropped; ++i) {
            const QString name = QStringLiteral("放下%1").arg(i);
            QFile f(m_files.filePath(name + QStringLiteral(".txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            urls << QUrl::fromLocalFile(f.fileName());
            titles << name;
        }
        const int onto = shownShortcuts().first();
        const int firstTop = grid()->spriteTop(state().shortcutIconSprites.first());
        QMimeData data;
        data.setUrls(urls);
        const QPoint cell = spriteCentre(grid(), state().shortcutIconSprites[onto - 1]);
        QDragEnterEvent enter(cell, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(grid(), &enter);
        QDropEvent drop(cell, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(grid(), &drop);
        QVERIFY(drop.isAccepted());

        ShortcutGrid &g = app().launcher().grid();
        QVERIFY(g.pendingShortcuts() > 0);
        QCOMPARE(grid()->spriteTop(state().shortcutIconSprites.first()), firstTop);
        QVERIFY(grid()->spriteTop(state().shortcutIconSprites.last()) > grid()->height());
        for (int k : shownShortcuts())
            QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites[k - 1]),
                     k < onto ? QStringLiteral("文件%1").arg(k) : titles[k - onto]);

        QTRY_COMPARE_WITH_TIMEOUT(g.pendingShortcuts(), 0, 30000);
        QStringList expected;
        for (int k = 1; k <= kShortcuts; ++k)
            expected << QStringLiteral("文件%1").arg(k);
        expected = expected.first(onto - 1) + titles + expected.sliced(onto - 1);
        QStringList shown;
        for (int id : std::as_const(state().shortcutTitleSprites))
            shown << grid()->getSpriteText(id);
        QCOMPARE(shown, expected);
        RecordFileService &files = app().files();
        files.makeCurrent(paths().shortcutFile(1, 1));
        QCOMPARE(files.recordCount(), kShortcuts + kDropped);
        for (int k : {1, onto, onto + kDropped - 1, onto + kDropped, kShortcuts + kDropped}) {
            files.goTo(k);
            QCOMPARE(files.readField(ShortcutTitle), expected[k - 1]);
        }
        const QList<QPoint> places = spritePlaces();
        g.layoutGrid(GridStart::AtAnchor, firstTop);
        QCOMPARE(spritePlaces(), places);
        QTRY_COMPARE_WITH_TIMEOUT(g.pendingIcons(), 0, 30000);
    }
};

QTEST_MAIN(BigSectionTest)
#include "big_section_test.moc"
