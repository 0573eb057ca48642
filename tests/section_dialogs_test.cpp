/*
 * Drives the launcher's section commands end to end over a fixture program folder, which is seeded
 * either by startWithFive or by an inline lambda passed to start. Each slot first arms a polling
 * callback with whenShown or answer, and only then presses the bottom-bar button or menu entry
 * that opens a modal dialog. Arming must come first, because the work has to run while that dialog
 * is showing. After the dialog closes, the slot checks the tab strip, the program state and the
 * record files on disk. sectionsOnDisk and section(k) render the same "title view shortcuts" line,
 * so the actual and expected orders compare as plain string lists.
 */
#include "dialog_checks.h"
#include "launcher_fixture.h"

#include "sections/section_order_dialog.h"
#include "sections/view_settings_dialog.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"
#include "view/sprite_canvas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolButton>

// The section commands as a person uses them: the bottom bar's buttons, the general context
// menu, the dialogs, with real pointer and key events and a real program folder.
class SectionDialogsTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    SpriteCanvas *grid() { return canvases().grid; }

    // Category 1 with sections "s1".."s5"; section k holds k shortcuts "s<k>-1".. and view ">k".
    void startWithFive()
    {
        // start runs this lambda with the folder's paths. Each section record gets five fields:
        // title, view text, the 真 flag and two empty fields, so field 4 (the backdrop) is empty
        // and no section begins with its own ground.
        start([](const DataPaths &p) {
            QList<QStringList> sections;
            for (int k = 1; k <= 5; ++k) {
                sections.append({QStringLiteral("s%1").arg(k), QStringLiteral(">%1").arg(k), QStringLiteral("真"), {}, {}});
                RecordFileService files;
                // Section k's shortcut file is created with the shortcut schema before records are
                // appended, and it holds k shortcuts; for example, section 3 holds s3-1, s3-2 and
                // s3-3.
                QVERIFY(files.create(p.shortcutFile(1, k), schema::shortcutFields()));
                QList<QStringList> shortcuts;
                for (int i = 1; i <= k; ++i)
                    shortcuts.append(shortcut(QStringLiteral("s%1-%2").arg(k).arg(i)));
                appendRecords(p.shortcutFile(1, k), shortcuts);
            }
            // Replacing the records puts exactly these five sections in category 1, whatever the
            // folder held before.
            replaceRecords(p.sectionFile(1), sections);
        });
    }

    // Each section of category 1 as "title view shortcut,shortcut", read from the disk.
    QStringList sectionsOnDisk()
    {
        // A separate RecordFileService reads straight from the files, so the check sees what was
        // written rather than the program's own state.
        RecordFileService files;
        const QString sectionFile = paths().sectionFile(1);
        (void)files.open(sectionFile);
        files.makeCurrent(sectionFile);
        QStringList out;
        const int count = files.recordCount();
        for (int k = 1; k <= count; ++k) {
            // This is repeated on every pass because opening and reading the shortcut file below
            // makes that file current, and goTo would otherwise move within it.
            files.makeCurrent(sectionFile);
            files.goTo(k);
            // Field 1 is the title and field 2 the view text, for example "s2 >2".
            const QString head = files.readField(1) + u' ' + files.readField(2);
            QStringList titles;
            const QString shortcuts = paths().shortcutFile(1, k);
            // A section without a readable shortcut file, or with an empty one, adds no titles, so
            // its line ends in a space, as in "s1 >1 " after clearing.
            if (files.open(shortcuts).ok()) {
                files.makeCurrent(shortcuts);
                // The loop reads each record while goFirst and then skip report one, so an empty
                // file adds nothing.
                for (bool more = files.goFirst(); more; more = files.skip())
                    titles.append(files.readField(1));
            }
            // Section 2 of startWithFive gives "s2 >2 s2-1,s2-2".
            out.append(head + u' ' + titles.join(u','));
        }
        return out;
    }
    // Builds the line sectionsOnDisk expects for section k as startWithFive seeded it; section(3)
    // is "s3 >3 s3-1,s3-2,s3-3".
    static QString section(int k)
    {
        QStringList titles;
        for (int i = 1; i <= k; ++i)
            titles.append(QStringLiteral("s%1-%2").arg(k).arg(i));
        return QStringLiteral("s%1 >%1 ").arg(k) + titles.join(u',');
    }

    // Picks an entry of the general menu with the pointer, the way a person does.
    void chooseFromMenu(ContextMenus::Entry entry)
    {
        ContextMenus &menus = app().launcher().menus();
        // The right click lands at the horizontal centre, 20 pixels above the grid's bottom edge,
        // and the next step waits until the general menu is the one visible.
        const QPoint empty(grid()->width() / 2, grid()->height() - 20);
        click(grid(), empty, Qt::RightButton);
        QTRY_VERIFY(menus.generalMenu()->isVisible());
        QMenu *menu = menus.generalMenu();
        // The pointer moves onto the entry before clicking so the menu highlights it as it would
        // for a person; the click goes to the centre of the entry's geometry.
        const QPoint p = menu->actionGeometry(menus.action(entry)).center();
        QTest::mouseMove(menu, p);
        QTest::mouseClick(menu, Qt::LeftButton, {}, p);
    }
    void pressBottomButton(BottomBar::Button button)
    {
        auto *edge = canvases().bottomEdge;
        // The bottom bar's buttons are sprites on the bottom edge canvas, so the click is aimed at
        // the centre of that button's sprite.
        const int sprite = app().launcher().bottomBar().sprite(button);
        QTest::mouseClick(handle(), Qt::LeftButton, {}, at(edge, spriteCentre(edge, sprite)));
    }

    // Runs work on the next modal widget of type T once it shows.
    template<typename T>
    void whenShown(std::function<void(T *)> work)
    {
        // The timer belongs to the test object and polls every 20 ms for the active modal widget.
        auto *timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [timer, work] {
            // qobject_cast yields null for a modal widget of another type, so polling continues
            // until one of type T shows. A QMessageBox also counts as a QDialog.
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
                // The timer is stopped before work runs, since work may spin nested event loops
                // (message boxes, QTRY waits) in which the timer could fire again and run work
                // twice.
                timer->stop();
                timer->deleteLater();
                work(w);
            }
        });
        timer->start();
    }
    // Answers the next message box with button and keeps its text.
    void answer(QString *said, QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        // said points at a caller's local variable, so each caller waits on the result with QTRY
        // before returning.
        whenShown<QMessageBox>([said, button](QMessageBox *box) {
            *said = box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // Ctrl+A selects the whole field so the typed text replaces what it held.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Each character goes as Key_unknown carrying only its text, so CJK characters arrive as
        // text rather than as key codes.
        for (const QChar c : text) // typed key by key, as an input method hands over each character
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QStringList tabTitles()
    {
        QStringList out;
        // The titles come in the order of the state's title sprites, which is the tab order the
        // checks compare.
        for (int id : std::as_const(state().sectionTitleSprites))
            out.append(canvases().tabStrip->getSpriteText(id));
        return out;
    }

private slots:
    // Stopping after every slot lets the next slot's start begin with no program running.
    void cleanup() { stop(); }

    void addSectionTakesFortyBytesAndRefusesFortyOne()
    {
        start();
        // Twenty CJK characters make forty bytes by the dialog's rule that a Chinese character
        // takes two bytes; one more 'a' makes forty-one, which the dialog must refuse.
        const QString forty = QString(20, u'栏');
        QString said;
        bool selected = false, stayedOpen = false;
        // The name dialog is the first modal to show. answer is armed inside it because the
        // refusal box appears only after Return.
        whenShown<QDialog>([&](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>();
            // The dialog opens focused, with its default name 新的栏目 fully selected, so typing
            // replaces it.
            selected = edit->selectedText() == QStringLiteral("新的栏目") && edit->hasFocus();
            answer(&said);
            type(edit, forty + u'a');
            QTest::keyClick(edit, Qt::Key_Return);
            // This is read after the refusal box has been answered, so it shows that refusing
            // keeps the name dialog open.
            stayedOpen = dialog->isVisible();
            type(edit, forty);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        pressBottomButton(BottomBar::AddSection);
        QTRY_COMPARE(tabTitles().size(), 2);
        QCOMPARE(tabTitles().first(), QStringLiteral("常用软件"));
        // The whole title is stored; the tab shows as much of it as fits.
        const QString shown = tabTitles()[1];
        // The tab either shows the whole title, or an elided prefix ending in …; chopped(1) drops
        // the ellipsis before the prefix check.
        QVERIFY2(shown == forty || (shown.endsWith(u'…') && forty.startsWith(shown.chopped(1))), qPrintable(shown));
        QVERIFY(selected);
        QVERIFY(stayedOpen);
        QCOMPARE(said, QStringLiteral("不好意思,您输入的名称实在是太长了点!!\r\n    还是请您写一个 1-40 字节的名称吧（一个汉字占两个字节）   "));
        // The new section becomes current and is stored second with view ">1".
        QCOMPARE(state().selection.currentSection, 2);
        QCOMPARE(recordOf(paths().sectionFile(1), 2, 1), forty);
        QCOMPARE(recordOf(paths().sectionFile(1), 2, 2), QStringLiteral(">1"));
        // Field 3 of category 1's record follows the current section: it is 2 here and 1 after a
        // delete leaves section 1 current.
        QCOMPARE(recordOf(paths().categoryFile(), 1, 3), QStringLiteral("2"));
        QVERIFY(QFileInfo::exists(paths().shortcutFile(1, 2)));
        // The new section's shortcut file exists but is empty, so no shortcut icons are drawn.
        QCOMPARE(state().shortcutIconSprites.size(), 0);
    }

    void renameCentresTheNewTitle()
    {
        start();
        QString before;
        whenShown<QDialog>([&](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>();
            before = edit->selectedText();
            type(edit, QStringLiteral("新标题"));
            QPushButton *ok = nullptr;
            for (auto *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确认"))
                    ok = b;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        chooseFromMenu(ContextMenus::RenameSection);
        QTRY_COMPARE(tabTitles(), QStringList{QStringLiteral("新标题")});
        QCOMPARE(before, QStringLiteral("常用软件"));
        QCOMPARE(recordOf(paths().sectionFile(1), 1, 1), QStringLiteral("新标题"));
        const auto *strip = canvases().tabStrip;
        const int title = state().sectionTitleSprites[0];
        // The title is centred with a one-pixel offset: in a 200-pixel strip, a 60-pixel title
        // starts at 1 + 140 / 2 = 71, using integer division.
        QCOMPARE(strip->spriteLeft(title), 1 + (strip->width() - strip->spriteWidth(title)) / 2);
        // Closing the dialog leaves menuOpen at 0.
        QCOMPARE(state().view.menuOpen, 0);
    }

    void clearEmptiesTheSectionAndKeepsIt()
    {
        startWithFive();
        QString asked;
        answer(&asked, QMessageBox::Yes);
        chooseFromMenu(ContextMenus::ClearSection);
        QTRY_COMPARE(asked,
                     QStringLiteral("确定要清空本栏目吗?\n栏目“s1”中的 1 个快捷方式将被删除。"));
        QTRY_COMPARE(state().shortcutIconSprites.size(), 0);
        // Clearing keeps s1's record and view with no shortcuts, and the other four sections stay
        // as seeded.
        QCOMPARE(sectionsOnDisk(), (QStringList{QStringLiteral("s1 >1 "), section(2), section(3), section(4), section(5)}));
    }

    void deletingSectionTwoOfFiveRenumbers()
    {
        startWithFive();
        auto *strip = canvases().tabStrip;
        // Clicking the second tab makes section 2 current before the delete.
        click(strip, spriteCentre(strip, state().sectionTabSprites[1]));
        QTRY_COMPARE(state().selection.currentSection, 2);
        QString asked;
        answer(&asked, QMessageBox::Yes);
        chooseFromMenu(ContextMenus::DeleteSection);
        QTRY_COMPARE(
            asked, QStringLiteral("确定要删除本栏目吗?\n栏目“s2”和其中的 2 个快捷方式将被删除。"));
        // The sections after s2 move up one place.
        QTRY_COMPARE(tabTitles(), (QStringList{"s1", "s3", "s4", "s5"}));
        QCOMPARE(sectionsOnDisk(), (QStringList{section(1), section(3), section(4), section(5)}));
        // With four sections left, the fifth shortcut file is gone, so the shortcut files are
        // renumbered along with the records.
        QVERIFY(!QFileInfo::exists(paths().shortcutFile(1, 5)));
        QCOMPARE(state().selection.currentSection, 1);
        // Section 1 is current again, and its single shortcut is the one icon shown.
        QCOMPARE(state().shortcutIconSprites.size(), 1);
        QCOMPARE(recordOf(paths().categoryFile(), 1, 3), QStringLiteral("1"));
    }

    void answeringNoOrTheLastSectionKeepsEverything()
    {
        startWithFive();
        QString asked;
        answer(&asked, QMessageBox::No);
        chooseFromMenu(ContextMenus::DeleteSection);
        QTRY_COMPARE(
            asked, QStringLiteral("确定要删除本栏目吗?\n栏目“s1”和其中的 1 个快捷方式将被删除。"));
        // A wait, not QTRY, because the check is that nothing changes, and a written change needs
        // a moment to appear.
        QTest::qWait(50);
        QCOMPARE(sectionsOnDisk().size(), 5);

        // Enter answers 否, to clearing as to deleting.
        for (const auto entry : {ContextMenus::ClearSection, ContextMenus::DeleteSection}) {
            asked.clear();
            whenShown<QMessageBox>([&asked](QMessageBox *box) {
                asked = box->text();
                // As the comment above says, Return lands on 否, so neither command may change the
                // files or the icons.
                QTest::keyClick(box, Qt::Key_Return);
            });
            chooseFromMenu(entry);
            QTRY_VERIFY(!asked.isEmpty());
            QTest::qWait(50);
            QCOMPARE(sectionsOnDisk().size(), 5);
            QCOMPARE(state().shortcutIconSprites.size(), 1);
        }

        stop();
        // The default folder has a single section, so deleting it is refused with a message and
        // nothing is removed.
        start();
        QString said;
        answer(&said);
        chooseFromMenu(ContextMenus::DeleteSection);
        QTRY_COMPARE(said, QStringLiteral("至少要有一个栏目存在！！"));
        QCOMPARE(tabTitles(), QStringList{QStringLiteral("常用软件")});
    }

    void aFailedDeleteLeavesTheFolderAsItWasAndSaysSo()
    {
        startWithFive();
        const QString data = paths().dataDir();
        // With only read and execute rights, nothing can be written in the data folder, so the
        // delete cannot complete.
        QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner);
        QString asked, said;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            // The failure message shows after Yes, so it is answered by a callback armed before
            // the click.
            answer(&said);
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        chooseFromMenu(ContextMenus::DeleteSection);
        QTRY_VERIFY(!said.isEmpty());
        // Write rights come back before any check, since a failing check returns early and would
        // leave the folder unwritable.
        QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(said.startsWith(QStringLiteral("数据文件没有改动，一切保持原样")));
        QCOMPARE(sectionsOnDisk(), (QStringList{section(1), section(2), section(3), section(4), section(5)}));
        QCOMPARE(tabTitles(), (QStringList{"s1", "s2", "s3", "s4", "s5"}));
        QCOMPARE(state().shortcutIconSprites.size(), 1);
        // Exactly one entry whose name contains "sjk" remains in the program folder, and it is
        // "sjk" itself, so no extra entry of that kind is left behind.
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(u"sjk"),
                 QStringList{QStringLiteral("sjk")});
    }

    void viewSettingsStoreAndRebuildAtOnce()
    {
        start(); // the first section is ">3", side by side
        bool opened = false, closedUnchanged = false;
        whenShown<ViewSettingsDialog>([&](ViewSettingsDialog *dialog) {
            // The mode combo's index is the view number minus one: index 2 for ">3", and after two
            // Down presses index 4 for ">5".
            opened = dialog->ownMode()->isChecked() && dialog->modes()->currentIndex() == 2
                     && dialog->sideBySide()->isChecked();
            dialog->modes()->setFocus();
            QTest::keyClick(dialog->modes(), Qt::Key_Down);
            QTest::keyClick(dialog->modes(), Qt::Key_Down);
            // Clicking unticks side-by-side, which stores 假 in field 3 where 真 was.
            QTest::mouseClick(dialog->sideBySide(), Qt::LeftButton);
            for (auto *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确定"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        chooseFromMenu(ContextMenus::SectionView);
        QTRY_COMPARE(state().view.viewMode, 5);
        QVERIFY(opened);
        QCOMPARE(recordOf(paths().sectionFile(1), 1, 2), QStringLiteral(">5"));
        QCOMPARE(recordOf(paths().sectionFile(1), 1, 3), QStringLiteral("假"));
        QCOMPARE(state().view.sideBySide, 2);
        QCOMPARE(state().view.menuOpen, 0);

        // Confirming what is stored already closes the dialog too.
        whenShown<ViewSettingsDialog>([&](ViewSettingsDialog *dialog) {
            for (auto *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确定"))
                    QTest::mouseClick(b, Qt::LeftButton);
            // This is read straight after the click: confirming unchanged settings still closes
            // the dialog.
            closedUnchanged = !dialog->isVisible();
        });
        chooseFromMenu(ContextMenus::SectionView);
        QTRY_VERIFY(closedUnchanged);
    }

    // A section's own ground: chosen in the dialog, stored in field 4, drawn behind the grid at
    // once, kept (unshown) when the box is unticked, and carried along when sections change
    // places.
    void viewSettingsGiveASectionItsOwnGround()
    {
        startWithFive();
        SpriteCanvas *grid = canvases().grid;
        // No section starts with a ground of its own, so the grid is white.
        QCOMPARE(grid->backgroundColour(), QColor(Qt::white));
        const auto confirm = [](QDialog *dialog) {
            for (auto *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("确定"))
                    QTest::mouseClick(b, Qt::LeftButton);
        };
        QStringList faults;
        whenShown<ViewSettingsDialog>([&](ViewSettingsDialog *dialog) {
            // frameFaults is taken on the dialog as it first opens, before anything is changed,
            // and must list nothing.
            faults = frameFaults(*dialog);
            QVERIFY(!dialog->ownBackdrop()->isChecked());
            // 0x0000FF is 255, so the stored text is ">c:255". Choosing a colour ticks the
            // own-ground box by itself.
            dialog->chooseBackdropColour(0x0000FF); // red in 0x00BBGGRR
            QVERIFY(dialog->ownBackdrop()->isChecked());
            confirm(dialog);
        });
        chooseFromMenu(ContextMenus::SectionView);
        QTRY_COMPARE(recordOf(paths().sectionFile(1), 1, 4), QStringLiteral(">c:255"));
        QCOMPARE(faults, QStringList());
        QCOMPARE(grid->backgroundColour(), QColor(Qt::red));

        // A picture, tiled; unticking keeps the choice but shows white.
        const QString picture = folder() + QStringLiteral("/ground.png");
        // An 8×8 green tile is saved in the program folder, so the tiled grid is green at pixel
        // (3,3).
        QImage tile(8, 8, QImage::Format_RGB32);
        tile.fill(Qt::green);
        QVERIFY(tile.save(picture));
        whenShown<ViewSettingsDialog>([&](ViewSettingsDialog *dialog) {
            dialog->chooseBackdropPicture(picture);
            const QList<QAction *> actions = dialog->backdropBox()->menu()->actions();
            // The tile layout is picked from the backdrop button's menu by the entry whose text
            // starts with 平铺.
            for (QAction *a : actions)
                if (a->text().startsWith(QStringLiteral("平铺")))
                    a->trigger();
            confirm(dialog);
        });
        chooseFromMenu(ContextMenus::SectionView);
        QTRY_COMPARE(recordOf(paths().sectionFile(1), 1, 4), QStringLiteral(">t:") + picture);
        QCOMPARE(grid->backgroundLayout(), SpriteCanvas::PictureLayout::Tile);
        QCOMPARE(grid->grab().toImage().pixelColor(3, 3), QColor(Qt::green));
        whenShown<ViewSettingsDialog>([&](ViewSettingsDialog *dialog) {
            QCOMPARE(dialog->backdropFile()->text(), picture);
            dialog->ownBackdrop()->setChecked(false);
            confirm(dialog);
        });
        chooseFromMenu(ContextMenus::SectionView);
        // Unticking only turns the leading ">" into "<", keeping the kind and the file, and the
        // grid drops the picture.
        QTRY_COMPARE(recordOf(paths().sectionFile(1), 1, 4), QStringLiteral("<t:") + picture);
        QVERIFY(grid->backgroundPicture().isNull());

        // Another section shows its own (none); coming back shows this one's again.
        app().launcher().showSection(2);
        QCOMPARE(grid->backgroundColour(), QColor(Qt::white));
    }

    void orderDialogExchangesByDragAndByTwoClicks()
    {
        startWithFive();
        QStringList shown;
        int pickedAfterClick = -1;
        whenShown<SectionOrderDialog>([&](SectionOrderDialog *dialog) {
            QWindow *w = dialog->windowHandle();
            SpriteCanvas &canvas = dialog->canvas();
            const auto row = [&](int i) {
                return canvas.mapTo(dialog, spriteCentre(&canvas, dialog->rowIcon(i)));
            };
            // Press on row 1, drag to row 5, release: the two exchange.
            QTest::mouseMove(w, row(1));
            // Pressing on row 1 and passing over row 3 before releasing on row 5 makes this a
            // drag; rows 1 and 5 exchange, giving s5 s2 s3 s4 s1.
            QTest::mousePress(w, Qt::LeftButton, {}, row(1));
            QTest::mouseMove(w, row(3));
            QTest::mouseMove(w, row(5));
            QTest::mouseRelease(w, Qt::LeftButton, {}, row(5));
            // Click row 2, then later row 4.
            QTest::mouseMove(w, row(2));
            // One click picks row 2, so pickedRow is 2, and the click on row 4 exchanges the two,
            // giving s5 s4 s3 s2 s1.
            QTest::mouseClick(w, Qt::LeftButton, {}, row(2));
            pickedAfterClick = dialog->pickedRow();
            QTest::mouseMove(w, row(4));
            QTest::mouseClick(w, Qt::LeftButton, {}, row(4));
            for (int i = 1; i <= dialog->rowCount(); ++i)
                shown.append(dialog->rowText(i));
            // Every push button in the dialog is clicked; whichever closes it, the files already
            // get the new order.
            for (auto *b : dialog->findChildren<QPushButton *>())
                QTest::mouseClick(b, Qt::LeftButton);
        });
        pressBottomButton(BottomBar::SectionOrder);
        // Each row keeps the number its section had when the dialog opened.
        QTRY_COMPARE(shown, (QStringList{"(5)s5", "(4)s4", "(3)s3", "(2)s2", "(1)s1"}));
        QCOMPARE(pickedAfterClick, 2);
        QCOMPARE(sectionsOnDisk(), (QStringList{section(5), section(4), section(3), section(2), section(1)}));
        QCOMPARE(tabTitles(), (QStringList{"s5", "s4", "s3", "s2", "s1"}));
        // Section 1 is now s5, whose five shortcuts are the icons shown.
        QCOMPARE(state().selection.currentSection, 1);
        QCOMPARE(state().shortcutIconSprites.size(), 5);
    }

    // The rows from the keyboard: the keys start on the section shown, Up and Down choose a row,
    // Ctrl+Up and Ctrl+Down exchange it with its neighbour, the frame follows, and the order
    // reaches the files when the dialog closes.
    void orderDialogMovesRowsByKeys()
    {
        startWithFive();
        app().launcher().showSection(2);
        QStringList shown;
        QList<int> framed;
        whenShown<SectionOrderDialog>([&](SectionOrderDialog *dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTRY_VERIFY(dialog->canvas().hasFocus());
            QWindow *w = dialog->windowHandle();
            // The framed row is the one whose icon centre lies inside the focus frame, or 0 if
            // none does.
            const auto framedRow = [&] {
                for (int i = 1; i <= dialog->rowCount(); ++i)
                    if (dialog->canvas().focusFrame().contains(
                            spriteCentre(&dialog->canvas(), dialog->rowIcon(i))))
                        return i;
                return 0;
            };
            // The keys start on the section shown, so row 2 is framed first.
            framed << framedRow();
            // Two Ctrl+Down presses move s2 from row 2 to row 4, giving s1 s3 s4 s2 s5, and the
            // frame follows it to row 4.
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier); // s2 to row 3
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier); // s2 to row 4
            framed << framedRow();
            QTest::keyClick(w, Qt::Key_Home);
            // Home frames row 1, and Ctrl+Down moves s1 below s3, giving s3 s1 s4 s2 s5. End then
            // frames row 5, and Up frames row 4 again.
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier); // s1 to row 2
            QTest::keyClick(w, Qt::Key_End);
            QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier); // the last row stays
            QTest::keyClick(w, Qt::Key_Up);
            framed << framedRow();
            for (int i = 1; i <= dialog->rowCount(); ++i)
                shown.append(dialog->rowText(i));
            // Escape still leaves the new order in the tabs and the files, as the checks below
            // show.
            QTest::keyClick(w, Qt::Key_Escape);
        });
        pressBottomButton(BottomBar::SectionOrder);
        QTRY_COMPARE(shown, (QStringList{"(3)s3", "(1)s1", "(4)s4", "(2)s2", "(5)s5"}));
        QCOMPARE(framed, (QList<int>{2, 4, 4}));
        QTRY_COMPARE(tabTitles(), (QStringList{"s3", "s1", "s4", "s2", "s5"}));
        QCOMPARE(sectionsOnDisk(),
                 (QStringList{section(3), section(1), section(4), section(2), section(5)}));
    }

    // Twelve sections: the rows beyond the tenth are reached by the wheel and the scroll bar,
    // and the last two exchange like any others.
    void orderDialogScrollsToEveryRow()
    {
        start([](const DataPaths &p) {
            QList<QStringList> sections;
            for (int k = 1; k <= 12; ++k)
                sections.append({QStringLiteral("s%1").arg(k), QStringLiteral(">3"), QStringLiteral("真"), {}, {}});
            replaceRecords(p.sectionFile(1), sections);
        });
        QStringList shown;
        bool barShown = false;
        whenShown<SectionOrderDialog>([&](SectionOrderDialog *dialog) {
            SpriteCanvas &canvas = dialog->canvas();
            barShown = dialog->scrollBar()->isVisible();
            const QPointF at(50, 50);
            // An angle delta of -600 is five notches of 120 each, turned toward the bottom and
            // sent straight to the canvas.
            QWheelEvent wheel(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, -120 * 5), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&canvas, &wheel);
            QWindow *w = dialog->windowHandle();
            const auto row = [&](int i) { return canvas.mapTo(dialog, spriteCentre(&canvas, dialog->rowIcon(i))); };
            // After the wheel turn, rows 11 and 12 must lie inside the canvas's visible rect.
            for (int i : {11, 12})
                QVERIFY(canvas.rect().contains(canvas.mapFrom(dialog, row(i))));
            QTest::mouseMove(w, row(11));
            QTest::mouseClick(w, Qt::LeftButton, {}, row(11));
            QTest::mouseMove(w, row(12));
            // Two clicks exchange rows 11 and 12, exactly as they would rows near the top.
            QTest::mouseClick(w, Qt::LeftButton, {}, row(12));
            shown = {dialog->rowText(11), dialog->rowText(12)};
            dialog->accept();
        });
        pressBottomButton(BottomBar::SectionOrder);
        QTRY_COMPARE(shown, (QStringList{"(12)s12", "(11)s11"}));
        QVERIFY(barShown);
        QCOMPARE(tabTitles().mid(10), (QStringList{"s12", "s11"}));
    }
};

// The test class is declared in this file, so its moc output is included here; QTEST_MAIN supplies
// main with a QApplication.
QTEST_MAIN(SectionDialogsTest)
#include "section_dialogs_test.moc"
