/*
 * Drives the launcher's real context menus and dialogs, then reads the shortcut files back from
 * disk with a separate RecordFileService and compares them with the title sprites on the grid.
 * Each test writes its starting records through the fixture's start callback, and cleanup stops
 * the launcher before the next test. A dialog or message box opened by a command is answered by a
 * whenShown timer armed before the command runs, because the command only returns once that modal
 * loop ends. Desktop commands are called directly with the application's command context, with a
 * RecordingDesktop swapped in so each request becomes a string to compare against a data row.
 */
#include "launcher_fixture.h"
#include "platform/file_properties.h"
#include "shortcuts/file_properties_dialog.h"

#include "app/command_wiring.h"
#include "platform/desktop.h"
#include "shortcuts/move_to_position_dialog.h"
#include "shortcuts/shortcut_address.h"
#include "shortcuts/sort_shortcuts_dialog.h"
#include "view/context_menus.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Runs action on the first modal widget of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T *)> action)
{
    // The timer fires inside whatever modal event loop is running. If the active modal widget is
    // not yet a T, the callback re-arms itself every 5 ms and keeps polling until one appears.
    QTimer::singleShot(5, [action = std::move(action)]() mutable {
        // qobject_cast gives null both when no modal widget is active and when the active one is
        // of another type, such as the dialog under a message box.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            action(w);
        else
            whenShown<T>(std::move(action));
    });
}

// Notes the next message box and answers it.
struct BoxAnswer
{
    // Filled in from the box just before it is clicked, so the test can compare caption, text and
    // icon after the box has closed.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
// seen is captured by reference and written later from the timer, so it must outlive the box. Arm
// this before the command that shows the box.
void answerBox(BoxAnswer &seen, QMessageBox::StandardButton button)
{
    whenShown<QMessageBox>([&seen, button](QMessageBox *box) {
        seen = {box->windowTitle(), box->text(), box->icon()};
        // Clicking the real button closes the box and returns the blocked command with that
        // answer.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

// The desktop as the commands see it, recording what they ask for.
class RecordingDesktop final : public platform::Desktop
{
public:
    // Keeps each requested link for inspection and hands back a fixed path, so no file is created
    // on the real desktop.
    QString createDesktopLink(const platform::DesktopLink &link) override
    {
        links.append(link);
        return QStringLiteral("/made");
    }
    void showItem(const QString &path) override { calls.append(QStringLiteral("show ") + path); }
    // Logs the request. With noFileManager set it also runs the fallback, which is how the program
    // comes to show its own properties dialog.
    void showItemProperties(const QString &path, std::function<void()> otherwise) override
    {
        calls.append(QStringLiteral("properties ") + path);
        if (noFileManager && otherwise)
            otherwise();
    }
    bool noFileManager = false; // where none runs, the program shows its own
    void setClipboardText(const QString &text) override { calls.append(QStringLiteral("clipboard ") + text); }

    // One entry per createDesktopShortcut call, with the title, target, working folder and icon
    // the command worked out.
    QList<platform::DesktopLink> links;
    QStringList calls;
};

} // namespace

// Cut, copy, paste, delete, the moves and sorting of shortcuts through the real menus and
// dialogs, checked in the files on disk; the desktop commands against a recording desktop.
class ShortcutMovingTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    SpriteCanvas *grid() { return canvases().grid; }
    // The menus whose actions the tests click; entries are looked up here rather than by their
    // visible text.
    ContextMenus &menus() { return app().launcher().menus(); }
    // k is 1-based: shortcut k is sprite k - 1 in the grid's icon list.
    QPoint iconCentre(int k) { return spriteCentre(grid(), state().shortcutIconSprites[k - 1]); }
    // A point 30 pixels above the bottom middle of the grid, right-clicked to get the general menu
    // instead of a shortcut's menu.
    QPoint emptyGrid() { return {grid()->width() / 2, grid()->height() - 30}; }

    // Five shortcuts "1" to "5" in category 1 whose every field differs.
    static QStringList full(int i)
    {
        // Every field is derived from i so that a dropped, swapped or mixed-up field shows in a
        // whole-record comparison. For i = 2 the address is /addr/c, the fourth field "510" and
        // the last 假.
        const QString n = QString::number(i);
        return {n, QStringLiteral("/addr/") + QString(QChar(u'e' - i)), QStringLiteral("/bin/true"),
                QString::number(255 * i), QStringLiteral("备注") + n, QStringLiteral("Ctrl+") + n,
                QStringLiteral("计划") + n, QStringLiteral("-p") + n, i % 2 ? QStringLiteral("真") : QStringLiteral("假")};
    }
    // n is the category; records always go to section 1 of it.
    void startWith(int count, int n = 1)
    {
        // The callback writes the records before the launcher reads its data, replacing whatever
        // the fixture put in that file.
        start([count, n](const DataPaths &p) {
            QList<QStringList> records;
            for (int i = 1; i <= count; ++i)
                records.append(full(i));
            replaceRecords(p.shortcutFile(n, 1), records);
        });
    }

    // Whole records of a shortcut file as a later start reads them.
    QList<QStringList> stored(int n)
    {
        // A service of its own reads the file as it is on disk, independent of what the running
        // launcher holds in memory.
        RecordFileService files;
        const QString path = paths().shortcutFile(n, 1);
        // A missing or unreadable file gives an empty list, which is also what an emptied file
        // gives.
        if (!files.open(path).ok() || !files.makeCurrent(path))
            return {};
        QList<QStringList> records;
        // goFirst is false on an empty file, so the loop body never runs; skip is false after the
        // last record.
        for (bool more = files.goFirst(); more; more = files.skip()) {
            QStringList r;
            // Fields are numbered from 1; nine of them match the nine entries of full().
            for (int f = 1; f <= 9; ++f)
                r.append(files.readField(f));
            records.append(r);
        }
        return records;
    }
    QStringList titles(int n = 1)
    {
        QStringList t;
        // The title is the first field.
        for (const QStringList &r : stored(n))
            t.append(r[0]);
        return t;
    }

    // Fails the test unless the menu is shown and the entry is visible and enabled before the
    // click.
    void choose(QMenu *menu, ContextMenus::Entry entry)
    {
        QTRY_VERIFY(menu->isVisible());
        QAction *a = menus().action(entry);
        QVERIFY(a->isVisible() && a->isEnabled());
        // The click goes to the action's rectangle in the menu so it travels the same path as a
        // user's click instead of calling trigger().
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        QTRY_VERIFY(!menu->isVisible());
    }
    void onShortcut(int k, ContextMenus::Entry entry)
    {
        // A right click on an icon opens the shortcut menu for that shortcut.
        click(grid(), iconCentre(k), Qt::RightButton);
        choose(menus().shortcutMenu(), entry);
        QCoreApplication::processEvents(); // the queued command
    }
    void onGrid(ContextMenus::Entry entry)
    {
        click(grid(), emptyGrid(), Qt::RightButton);
        choose(menus().generalMenu(), entry);
        QCoreApplication::processEvents();
    }
    // Reports whether Paste is offered in the general menu, which is how the tests read whether
    // anything is waiting to be pasted.
    bool pasteShown()
    {
        click(grid(), emptyGrid(), Qt::RightButton);
        // QTRY_VERIFY returns from the enclosing function on failure, which a function returning
        // bool cannot do; the lambda gives it a void function to return from.
        [&] { QTRY_VERIFY(menus().generalMenu()->isVisible()); }();
        const bool shown = menus().action(ContextMenus::Paste)->isVisible();
        // Closed without choosing anything so the next step starts with no menu open.
        menus().generalMenu()->close();
        return shown;
    }
    void showCategory(int n)
    {
        // Clicks sprite n - 1 on the category bar and checks that category n became current.
        click(canvases().categoryBar, spriteCentre(canvases().categoryBar, state().categorySprites[n - 1]));
        QCOMPARE(state().selection.currentCategory, n);
    }

private slots:
    // Runs after each test function, so every test's start begins with a fresh launcher.
    void cleanup() { stop(); }

    void copyAndCutCarryTheWholeRecordAcrossCategories()
    {
        startWith(5);
        // Nothing has been copied yet at start.
        QVERIFY(!pasteShown());
        onShortcut(3, ContextMenus::Copy);
        // Copy leaves the source file unchanged.
        QCOMPARE(titles(), (QStringList{"1", "2", "3", "4", "5"}));

        showCategory(2);
        // Category 2 starts with whatever the fixture wrote, so its counts are checked relative to
        // this number.
        const int before = int(stored(2).size());
        QVERIFY(pasteShown());
        onGrid(ContextMenus::Paste);
        QCOMPARE(stored(2).size(), before + 1);
        // A paste appends the whole copied record at the end of the file.
        QCOMPARE(stored(2).last(), full(3));
        QCOMPARE(state().shortcutIconSprites.size(), before + 1);
        QVERIFY(!pasteShown()); // one paste per copy

        // The pasted shortcut is the last one, at position before + 1.
        onShortcut(before + 1, ContextMenus::Cut);
        QCOMPARE(stored(2).size(), before);
        QCOMPARE(state().shortcutIconSprites.size(), before);
        showCategory(1);
        onGrid(ContextMenus::Paste);
        // Five originals plus the cut one pasted back at the end gives six.
        QCOMPARE(stored(1).size(), 6);
        QCOMPARE(stored(1).last(), full(3));
        QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites.last()), QStringLiteral("3"));
        QVERIFY(!pasteShown());
    }

    void cuttingTheLastShortcutEmptiesTheGrid()
    {
        startWith(1);
        onShortcut(1, ContextMenus::Cut);
        QVERIFY(stored(1).isEmpty());
        QVERIFY(state().shortcutIconSprites.isEmpty());
        QVERIFY(state().shortcutTitleSprites.isEmpty());
        onGrid(ContextMenus::Paste);
        QCOMPARE(stored(1), (QList<QStringList>{full(1)}));
        // The re-pasted icon sits at top 5, the same unscrolled top that other tests use as the
        // scroll threshold.
        QCOMPARE(grid()->spriteTop(state().shortcutIconSprites.first()), 5);
    }

    void deleteAsksFirst()
    {
        startWith(5);
        BoxAnswer seen;
        // Armed before the command, because the command blocks in the box until it is answered.
        answerBox(seen, QMessageBox::No);
        onShortcut(3, ContextMenus::Delete);
        QTRY_COMPARE(seen.text, QStringLiteral("确定删除 3 吗？"));
        QCOMPARE(seen.caption, QStringLiteral("删除"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(titles(), (QStringList{"1", "2", "3", "4", "5"}));
        // The count of hover suspensions returns to zero once the box is gone, after No as well as
        // after Yes.
        QCOMPARE(state().view.hoverSuspended, 0);

        answerBox(seen, QMessageBox::Yes);
        onShortcut(3, ContextMenus::Delete);
        // Retried because the file changes only after the box is answered.
        QTRY_COMPARE(titles(), (QStringList{"1", "2", "4", "5"}));
        QCOMPARE(state().shortcutIconSprites.size(), 4);
        // The grid is rebuilt from the file: sprite index 2, once shortcut 3, now shows "4".
        QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites[2]), QStringLiteral("4"));
        QCOMPARE(state().view.hoverSuspended, 0);
        QVERIFY(!pasteShown()); // delete leaves the clipboard alone
    }

    // Each row gives the shortcut k, the menu entry, what is typed into the position dialog, the
    // expected title order and the refusal text, empty when the move is accepted.
    void movesReorderFileAndGrid_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("refusal");
        const QStringList same{"1", "2", "3", "4", "5"};
        const QString tooSmall = QStringLiteral("移动的位置不能小于或等于 0");
        const QString tooLarge = QStringLiteral("移动的位置超出了快捷方式的总数!!");
        // Entries are kept as int in the data columns and cast back to ContextMenus::Entry when
        // the menu is used.
        const int top = ContextMenus::MoveToTop, bottom = ContextMenus::MoveToBottom, to = ContextMenus::MoveToPosition;
        QTest::newRow("top") << 3 << top << "" << QStringList{"3", "1", "2", "4", "5"} << "";
        QTest::newRow("top of first") << 1 << top << "" << same << "";
        QTest::newRow("bottom") << 2 << bottom << "" << QStringList{"1", "3", "4", "5", "2"} << "";
        QTest::newRow("bottom of last") << 5 << bottom << "" << same << "";
        // Moving 2 to position 4 removes it from 1,2,3,4,5 and inserts it as the fourth:
        // 1,3,4,2,5.
        QTest::newRow("2 to 4") << 2 << to << "4" << QStringList{"1", "3", "4", "2", "5"} << "";
        QTest::newRow("4 to 2") << 4 << to << "2" << QStringList{"1", "4", "2", "3", "5"} << "";
        QTest::newRow("to itself") << 3 << to << "3" << same << "";
        QTest::newRow("to last") << 1 << to << "5" << QStringList{"2", "3", "4", "5", "1"} << "";
        // Only the leading integer of the typed text counts, so 2.5 moves like 2 and 3abc like 3.
        QTest::newRow("2.5 reads 2") << 4 << to << "2.5" << QStringList{"1", "4", "2", "3", "5"} << "";
        QTest::newRow("3abc reads 3") << 1 << to << "3abc" << QStringList{"2", "3", "1", "4", "5"} << "";
        QTest::newRow("0") << 3 << to << "0" << same << tooSmall;
        QTest::newRow("negative") << 3 << to << "-2" << same << tooSmall;
        // Text with no leading digits is refused with the same message as 0.
        QTest::newRow("letters") << 3 << to << "abc" << same << tooSmall;
        QTest::newRow("empty") << 3 << to << "" << same << tooSmall;
        QTest::newRow("n + 1") << 3 << to << "6" << same << tooLarge;
        // A number beyond the int range is refused as too large, not as too small.
        QTest::newRow("huge") << 3 << to << "99999999999" << same << tooLarge;
    }
    void movesReorderFileAndGrid()
    {
        QFETCH(int, k);
        QFETCH(int, entry);
        QFETCH(QString, typed);
        QFETCH(QStringList, order);
        QFETCH(QString, refusal);
        startWith(5);
        BoxAnswer seen;
        QString line;
        bool closed = false;
        if (entry == ContextMenus::MoveToPosition) {
            // The refusal box opens while the Return key press below is still being handled; this
            // timer finds it on top of the dialog and presses OK.
            if (!refusal.isEmpty())
                answerBox(seen, QMessageBox::Ok);
            whenShown<MoveToPositionDialog>([&](MoveToPositionDialog *d) {
                // The first label shows the current place and the count, checked against
                // positionLine below.
                line = d->findChildren<QLabel *>().first()->text();
                QTest::keyClicks(d->positionEdit(), typed);
                QTest::keyClick(d->positionEdit(), Qt::Key_Return);
                // Read before reject() so an accepted position, which closes the dialog, can be
                // told from a refused one.
                closed = !d->isVisible();
                if (d->isVisible())
                    d->reject(); // a refused position leaves it open
            });
        }
        onShortcut(k, ContextMenus::Entry(entry));
        // Both the dialog and any refusal box must be gone before the files are read.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (entry == ContextMenus::MoveToPosition) {
            QCOMPARE(line, MoveToPositionDialog::positionLine(k, 5));
            QCOMPARE(seen.text, refusal);
            // The dialog closes on Return exactly when the position is accepted.
            QCOMPARE(closed, refusal.isEmpty());
        }
        QCOMPARE(titles(), order);
        // The grid's title sprites must follow the same order as the records on disk.
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites[i - 1]), order[i - 1]);
        // Laid out in record order: each icon right of or below the one before.
        for (int i = 2; i <= 5; ++i) {
            const QPoint a = iconCentre(i - 1), b = iconCentre(i);
            QVERIFY(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()));
        }
    }

    void thePositionLineNamesPlaceAndCount()
    {
        QCOMPARE(MoveToPositionDialog::positionLine(3, 7), QStringLiteral("当前位置：3 快捷方式总数：7"));
    }

    void aMoveKeepsTheScrollPosition()
    {
        // Forty shortcuts give the grid enough rows to scroll.
        startWith(40);
        const QPoint inside = at(grid(), {50, 50});
        // An angle delta of -240 is two standard 120-unit wheel steps downwards.
        QWheelEvent down(inside, grid()->mapToGlobal(QPoint(50, 50)), {}, {0, -240}, Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid(), &down);
        const int top = grid()->spriteTop(state().shortcutIconSprites.first());
        // The first icon's top above 5, its unscrolled top, shows the grid has scrolled.
        QVERIFY(top < 5);
        int k = 1;
        // k ends on the first shortcut whose icon is still at or below the unscrolled top line.
        while (grid()->spriteTop(state().shortcutIconSprites[k - 1]) < 5)
            ++k;
        onShortcut(k, ContextMenus::MoveToTop);
        QCOMPARE(titles().first(), QString::number(k));
        // The first icon's top is unchanged after the move, so the scroll offset survived
        // rebuilding the grid.
        QCOMPARE(grid()->spriteTop(state().shortcutIconSprites.first()), top);
    }

    void aRemovalKeepsAScrolledGridScrolledAndInOrder_data()
    {
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("several per row") << false;
        QTest::newRow("one per row") << true;
    }
    void aRemovalKeepsAScrolledGridScrolledAndInOrder()
    {
        QFETCH(bool, oneRow);
        start([oneRow](const DataPaths &p) {
            QList<QStringList> records;
            for (int i = 1; i <= 40; ++i)
                records.append(full(i));
            replaceRecords(p.shortcutFile(1, 1), records);
            // Rewrites the section record with one of two value sets, matching the row names for
            // one icon or several icons per row.
            replaceRecords(p.sectionFile(1), {{"常用软件", oneRow ? ">1" : ">3", oneRow ? "假" : "真", "", ""}});
        });
        QWheelEvent down(at(grid(), {50, 50}), grid()->mapToGlobal(QPoint(50, 50)), {}, {0, -240}, Qt::NoButton, {},
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid(), &down);
        QVERIFY(grid()->spriteTop(state().shortcutIconSprites.first()) < 5);
        int k = 1;
        while (grid()->spriteTop(state().shortcutIconSprites[k - 1]) < 5)
            ++k;
        // The shortcut after the first one still fully shown is cut, so the removal falls in the
        // visible part of a scrolled grid.
        onShortcut(k + 1, ContextMenus::Cut);
        QCOMPARE(state().shortcutIconSprites.size(), 39);
        QVERIFY(grid()->spriteTop(state().shortcutIconSprites.first()) < 5);
        // The row number goes into the failure message to show where the layout order breaks.
        for (int i = 2; i <= 39; ++i) {
            const QPoint a = iconCentre(i - 1), b = iconCentre(i);
            QVERIFY2(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x()), qPrintable(QString::number(i)));
        }
    }

    void sortingByAddressDescending()
    {
        startWith(5);
        // Addresses run from /addr/d (shortcut 1) down to /addr/` (shortcut 5).
        whenShown<SortShortcutsDialog>([](SortShortcutsDialog *d) {
            // The click lands near the left edge, on the button's indicator, rather than at the
            // middle of the widget.
            QTest::mouseClick(d->byAddressButton(), Qt::LeftButton, {}, QPoint(5, d->byAddressButton()->height() / 2));
            QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        });
        onGrid(ContextMenus::SortShortcuts);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Sorting by address reverses the records here because the addresses fall as the titles
        // rise.
        QCOMPARE(titles(), (QStringList{"5", "4", "3", "2", "1"}));
        QCOMPARE(stored(1).first(), full(5));
        QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites.first()), QStringLiteral("5"));

        whenShown<SortShortcutsDialog>([](SortShortcutsDialog *d) {
            QTest::mouseClick(d->byAddressButton(), Qt::LeftButton, {}, QPoint(5, d->byAddressButton()->height() / 2));
            // Choosing descending as well gives the opposite order, back to 1 to 5.
            QTest::mouseClick(d->descendingButton(), Qt::LeftButton, {}, QPoint(5, d->descendingButton()->height() / 2));
            QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        });
        onGrid(ContextMenus::SortShortcuts);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(titles(), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(stored(1).first(), full(1));
        QCOMPARE(grid()->getSpriteText(state().shortcutTitleSprites.first()), QStringLiteral("1"));
        // Sorting leaves neither its scratch file nor any file with tmp in its name in the data
        // folder.
        QVERIFY(!QFileInfo::exists(paths().sortScratchFile()));
        QCOMPARE(QDir(paths().dataDir()).entryList({"*tmp*"}, QDir::Files), QStringList());
    }

    void desktopCommandsHandTheAddressOn_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("browse");
        QTest::addColumn<QString>("properties");
        const QString tmp = QDir::tempPath();
        QTest::newRow("program") << "/bin/sh" << "/bin/sh" << "/bin" << "show /bin/sh" << "properties /bin/sh";
        // A trailing slash is dropped from the target, and the working folder is its parent: with
        // a temp path of /tmp the target is /tmp and the folder /.
        QTest::newRow("folder") << tmp + "/" << tmp << QFileInfo(tmp).path() << "show " + tmp << "properties " + tmp;
        QTest::newRow("root") << "/" << "/" << "/" << "show /" << "properties /";
        // An address that does not exist gets a link but neither a show nor a properties request.
        QTest::newRow("missing") << "/no/such.txt" << "/no/such.txt" << "/no" << "" << "";
        QTest::newRow("web") << "www.example.com" << "www.example.com" << "www.example.com"
                             << "clipboard www.example.com" << "";
        // For a web address the working folder is everything before the last slash, and browsing
        // only copies the address to the clipboard.
        QTest::newRow("http") << "http://a.b/c" << "http://a.b/c" << "http://a.b" << "clipboard http://a.b/c" << "";
        // The scheme comparison is case-sensitive here: upper-case HTTP gets no clipboard copy.
        QTest::newRow("capital HTTP") << "HTTP://a.b/c" << "HTTP://a.b/c" << "HTTP://a.b" << "" << "";
        QTest::newRow("computer") << "Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"
                                  << "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"
                                  << "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}" << "" << "";
        QTest::newRow("command") << "notepad.exe" << "notepad.exe" << "notepad.exe" << "" << "";
        QTest::newRow("windows path") << "C:\\Windows\\notepad.exe" << "C:\\Windows\\notepad.exe"
                                      << "C:\\Windows\\notepad.exe" << "" << "";
    }
    void desktopCommandsHandTheAddressOn()
    {
        QFETCH(QString, address);
        QFETCH(QString, target);
        QFETCH(QString, folder);
        QFETCH(QString, browse);
        QFETCH(QString, properties);
        start([&](const DataPaths &p) {
            QStringList r = full(1);
            r[1] = address;
            // The third field is set to #url so the link's icon can be checked against the shipped
            // url icon.
            r[2] = QStringLiteral("#url");
            replaceRecords(p.shortcutFile(1, 1), {r});
        });
        RecordingDesktop desktop;
        const CommandContext &c = app().commands().context();
        // A copy of the application's command context in which only the desktop is replaced by the
        // recorder.
        const CommandContext context{c.files, c.paths, c.launcher, c.icons, c.shell, desktop, c.pickers, c.window,
                                     c.alwaysOnTop, c.pinyinMatching};
        // The right click makes shortcut 1 the one the commands below act on; the menu is then
        // closed without choosing.
        click(grid(), iconCentre(1), Qt::RightButton);
        QTRY_VERIFY(menus().shortcutMenu()->isVisible());
        menus().shortcutMenu()->close();

        createDesktopShortcut(context);
        QCOMPARE(desktop.links.size(), 1);
        QCOMPARE(desktop.links[0].title, QStringLiteral("1"));
        QCOMPARE(desktop.links[0].target, target);
        QCOMPARE(desktop.links[0].workingFolder, folder);
        QCOMPARE(desktop.links[0].icon, paths().shippedIcon(QStringLiteral("url")));
        browseOrCopyAddress(context);
        showProperties(context);
        QStringList expected;
        // Empty strings in the row stand for no call, so only the rest are expected, in this
        // order.
        for (const QString &call : {browse, properties})
            if (!call.isEmpty())
                expected.append(call);
        QCOMPARE(desktop.calls, expected);
    }

    // Where no file manager shows properties, the program shows its own: for a link, what it
    // points to and that file's size, type and permissions.
    void withoutAFileManagerTheProgramShowsItsOwnProperties()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("报告.txt"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 1536 bytes is shown as 1.5 kB followed by the exact byte count.
        f.write(QByteArray(1536, 'x'));
        f.close();
        // Owner read and write plus group read is shown as rw-r-----.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup));
        const QString link = dir.filePath(QStringLiteral("链接"));
        // The shortcut's address is the symbolic link, not the file it points to.
        QVERIFY(QFile::link(file, link));
        start([&](const DataPaths &p) {
            QStringList r = full(1);
            r[1] = link;
            replaceRecords(p.shortcutFile(1, 1), {r});
        });
        RecordingDesktop desktop;
        desktop.noFileManager = true;
        const CommandContext &c = app().commands().context();
        const CommandContext context{c.files,       c.paths,         c.launcher, c.icons,
                                     c.shell,       desktop,         c.pickers,  c.window,
                                     c.alwaysOnTop, c.pinyinMatching};
        click(grid(), iconCentre(1), Qt::RightButton);
        QTRY_VERIFY(menus().shortcutMenu()->isVisible());
        menus().shortcutMenu()->close();

        QStringList shown;
        QString caption;
        // A zero timeout is enough: it fires inside the dialog's modal loop, which showProperties
        // has started by then. Clicking confirm lets showProperties return.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<FilePropertiesDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                shown.append(label->text());
            dialog->confirmButton()->click();
        });
        showProperties(context);
        // The caption names the link's own file name, not the target's.
        QCOMPARE(caption, QStringLiteral("“链接”的属性"));
        for (const QString &value :
             {QStringLiteral("链接"), dir.path(), file, QStringLiteral("1.5 kB（1536 字节）")})
            QVERIFY2(shown.contains(value), qPrintable(shown.join(u'|')));
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [](const QString &t) { return t.startsWith(u"rw-r-----（"); }),
                 qPrintable(shown.join(u'|')));
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [](const QString &t) { return t.contains(u"text/plain"); }),
                 qPrintable(shown.join(u'|')));

        // A folder has no size; something gone is said to be gone.
        const std::optional<platform::FileProperties> folder =
            platform::readFileProperties(dir.path());
        QVERIFY(folder);
        QCOMPARE(folder->type, QStringLiteral("文件夹"));
        // A folder yields properties but with no size value.
        QVERIFY(!folder->size);
        // A path that does not exist yields no properties at all.
        QVERIFY(!platform::readFileProperties(dir.filePath(QStringLiteral("没有"))));
    }
};

// Creates the application and runs every private slot in turn. The moc output is included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ShortcutMovingTest)
#include "shortcut_moving_test.moc"
