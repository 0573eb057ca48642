/*
 * Drives the add-links dialog the way a person would, on a started program whose section 1,1 holds
 * the two shortcuts "1" and "2". Each test opens a fresh dialog through open(), fills it with
 * type, press and addRow, and reads its list through rows. It then checks the records on disk
 * against m_before with stored and storedCount, along with the sprites the grid shows. init starts
 * the fixture before each test and cleanup stops it after.
 */
#include "dialog_checks.h"
#include "launcher_fixture.h"
#include "recording_pickers.h"

#include "platform/icon_provider.h"
#include "shortcuts/add_links_dialog.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

// The add-links dialog on a real program folder: typing, the list, the balloons and what
// "确定" writes.
class AddLinksDialogTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    QString section() { return paths().shortcutFile(1, 1); }
    // This reads record k of section 1,1 from the file itself, not from the window.
    QStringList stored(int k) { return storedRecord(section(), k); }
    int storedCount() { return storedRecordCount(section()); }
    static QStringList link(const QString &title, const QString &address)
    {
        // This is the record expected for each added link: title, address, "#url" as the icon,
        // colour "0", four empty fields and "假".
        return {title, address, "#url", "0", "", "", "", "", "假"};
    }

    std::unique_ptr<AddLinksDialog> open()
    {
        auto dialog = std::make_unique<AddLinksDialog>(m_pickers.context(app().commands()));
        dialog->show();
        // A null result makes the caller's QVERIFY(d) fail rather than drive a dialog that never
        // showed.
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        return dialog;
    }
    // Types as a person does: ASCII on the keys, Chinese through the input method.
    static void type(QLineEdit *box, const QString &text)
    {
        box->clear();
        box->setFocus();
        for (QChar c : text) {
            // QTest::keyClick takes a char, so anything from 0x80 up is committed through a
            // QInputMethodEvent instead.
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, char(c.unicode()));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(box, &commit);
            }
        }
    }
    static void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void addRow(AddLinksDialog &d, const QString &title, const QString &address)
    {
        type(d.titleBox(), title);
        type(d.addressBox(), address);
        press(d.addButton());
    }
    static QStringList rows(const AddLinksDialog &d)
    {
        QStringList list;
        for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
            list << d.list()->topLevelItem(i)->text(0) + u'|' + d.list()->topLevelItem(i)->text(1);
        return list;
    }

    RecordingPickers m_pickers;
    int m_before = 0;

private slots:
    void init()
    {
        start([](const DataPaths &p) { replaceRecords(p.shortcutFile(1, 1), {shortcut("1"), shortcut("2")}); });
        // This must match the number of records written just above, because every count check adds
        // to it.
        m_before = 2;
    }
    void cleanup() { stop(); }

    void layoutAndLook()
    {
        auto d = open();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("添加超链接"));
        // The design's 375 x 294 is the window with its frame; the client area fits the controls.
        QVERIFY(d->width() <= 375 - 6 && d->height() <= 294 - 25);
        QCOMPARE(frameFaults(*d), QStringList());
        QVERIFY(d->isModal());
        QCOMPARE(clippedTexts(*d), QStringList());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint); // "总在最上(Z)" is ticked at first start
        // nothingToAddSaysSo places its balloon from this same origin of (8, 72).
        QCOMPARE(d->list()->geometry(), QRect(8, 72, 352, 152));
        QCOMPARE(d->list()->headerItem()->text(0), QStringLiteral("标题"));
        QCOMPARE(d->list()->headerItem()->text(1), QStringLiteral("地址"));
        QVERIFY(d->writingLabel()->isHidden());
        QCOMPARE(d->writingLabel()->text(), QStringLiteral("正在写入 请稍后..."));
    }

    void balloonsNameTheFirstProblem_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("atTitle");
        // Each row names the first failing check. atTitle says whether the balloon points at the
        // title box or the address box.
        QTest::newRow("no title") << "" << "example.com" << "标题不能为空" << true;
        QTest::newRow("no address") << "t" << "" << "地址不能为空" << false;
        QTest::newRow("no dot") << "t" << "localhost" << "地址格式错误" << false;
    }
    void balloonsNameTheFirstProblem()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(bool, atTitle);
        auto d = open();
        QVERIFY(d);
        addRow(*d, title, address);
        QCOMPARE(d->lastBalloon().text, text);
        const QLineEdit *box = atTitle ? d->titleBox() : d->addressBox();
        // The expected point comes from the dialog's global origin and the offending box's
        // geometry.
        QCOMPARE(d->lastBalloon().at, balloonPoint(d->mapToGlobal(QPoint(0, 0)), box->geometry()));
        QCOMPARE(QToolTip::text(), text);
        QCOMPARE(rows(*d), QStringList());
        QCOMPARE(d->titleBox()->text(), title); // the boxes keep what was typed

        // "确定" checks a whole typed pair the same way and stays open; half a pair is
        // dropped without a word, and with an empty list nothing is written.
        press(d->confirmButton());
        // A full pair that fails the check keeps the dialog open. With half a pair and an empty
        // list, it closes having written nothing.
        QCOMPARE(d->isVisible(), !title.isEmpty() && !address.isEmpty());
        QCOMPARE(storedCount(), m_before);
    }

    void nothingToAddSaysSo()
    {
        auto d = open();
        QVERIFY(d);
        press(d->confirmButton());
        QCOMPARE(d->lastBalloon().text, QStringLiteral("没有任何地址"));
        const QPoint origin = d->mapToGlobal(QPoint(0, 0));
        // 8 + 176 is the middle of the 352-pixel-wide list, and 72 + 30 is 30 pixels below the
        // list's top.
        QCOMPARE(d->lastBalloon().at, QPoint(origin.x() + 8 + 176, origin.y() + 72 + 30));
        QVERIFY(d->isVisible());
        QCOMPARE(storedCount(), m_before);
    }

    void rowsAreWrittenInListOrderAfterTheTypedPair()
    {
        auto d = open();
        QVERIFY(d);
        addRow(*d, "甲", "a.example.com");
        addRow(*d, "乙", "https://b.example.com/");
        QCOMPARE(rows(*d), (QStringList{"甲|a.example.com", "乙|https://b.example.com/"}));
        QCOMPARE(d->titleBox()->text(), QString());
        type(d->titleBox(), "丙");
        type(d->addressBox(), "c.example.com");
        press(d->confirmButton());
        QVERIFY(!d->isVisible());
        // The typed pair becomes record 3, ahead of the list rows in records 4 and 5.
        QCOMPARE(storedCount(), m_before + 3);
        QCOMPARE(stored(3), link("丙", "c.example.com"));
        QCOMPARE(stored(4), link("甲", "a.example.com"));
        QCOMPARE(stored(5), link("乙", "https://b.example.com/"));
        // One icon sprite is added for each new record. The last one must share its cache key with
        // the icon provider's 32-pixel picture for the shipped "url" icon.
        QCOMPARE(state().shortcutIconSprites.size(), m_before + 3);
        const int id = state().shortcutIconSprites.last();
        QCOMPARE(canvases().grid->sprite(id)->picture().cacheKey(),
                 app().commands().context().icons.iconFor(paths().shippedIcon("url"), 32).cacheKey());
    }

    void aHalfTypedPairIsDroppedSilently()
    {
        auto d = open();
        QVERIFY(d);
        addRow(*d, "甲", "a.example.com");
        type(d->titleBox(), "只有标题");
        press(d->confirmButton());
        QVERIFY(!d->isVisible());
        // Only the listed row is written, because the pair with just a title is dropped.
        QCOMPARE(storedCount(), m_before + 1);
        QCOMPARE(stored(3), link("甲", "a.example.com"));
    }

    void doubleClickCopiesARowIntoTheBoxes()
    {
        auto d = open();
        QVERIFY(d);
        addRow(*d, "一", "1.example.com");
        addRow(*d, "二", "2.example.com");
        addRow(*d, "三", "3.example.com");
        QTreeWidgetItem *second = d->list()->topLevelItem(1);
        const QPoint onIt = d->list()->visualItemRect(second).center();
        // The row is clicked first, so the double-click falls on a row that is already current.
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, onIt);
        QTest::mouseDClick(d->list()->viewport(), Qt::LeftButton, {}, onIt);
        QCOMPARE(d->titleBox()->text(), QStringLiteral("二"));
        QCOMPARE(d->addressBox()->text(), QStringLiteral("2.example.com"));
        QCOMPARE(rows(*d).size(), 3);
    }

    void deletingRows()
    {
        auto d = open();
        QVERIFY(d);
        addRow(*d, "一", "1.example.com");
        addRow(*d, "二", "2.example.com");
        addRow(*d, "三", "3.example.com");
        // With no current item and no selection, 删除 has nothing to remove, as the next count
        // confirms.
        d->list()->setCurrentItem(nullptr);
        d->list()->clearSelection();
        press(d->deleteButton());
        QCOMPARE(rows(*d).size(), 3);
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {},
                          d->list()->visualItemRect(d->list()->topLevelItem(1)).center());
        // Only the clicked middle row is removed, and the rows keep their order.
        press(d->deleteButton());
        QCOMPARE(rows(*d), (QStringList{"一|1.example.com", "三|3.example.com"}));
        press(d->deleteAllButton());
        QCOMPARE(rows(*d), QStringList());
    }

    // 标题, Tab to 地址, Enter adds the pair and the keyboard is back in 标题 for the next; Enter
    // in 标题 goes on to 地址; Tab from 地址 reaches 添加, then the list.
    void theKeyboardAddsPairs()
    {
        auto d = open();
        QVERIFY(d);
        type(d->titleBox(), "one");
        QTest::keyClick(d->titleBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->addressBox());
        type(d->addressBox(), "one.example.com");
        QTest::keyClick(d->addressBox(), Qt::Key_Return);
        QCOMPARE(rows(*d), QStringList{"one|one.example.com"});
        QCOMPARE(QApplication::focusWidget(), d->titleBox());

        type(d->titleBox(), "two");
        QTest::keyClick(d->titleBox(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d->addressBox());
        QTest::keyClick(d->addressBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->addButton());
        QTest::keyClick(d->addButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->list());
        QVERIFY(d->isVisible()); // Enter never closed the dialog
    }

    // With the list focused but no row selected (only the focus frame on a row), 删除 keeps
    // every row.
    void deleteNeedsASelectedRow()
    {
        auto d = open();
        QVERIFY(d);
        addRow(*d, "一", "1.example.com");
        addRow(*d, "二", "2.example.com");
        d->list()->setFocus();
        // NoUpdate makes the row current without selecting it.
        d->list()->setCurrentItem(d->list()->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        d->list()->clearSelection();
        press(d->deleteButton());
        QCOMPARE(rows(*d).size(), 2);
    }

    void cancelWritesNothing()
    {
        auto d = open();
        QVERIFY(d);
        addRow(*d, "一", "1.example.com");
        press(d->cancelButton());
        QVERIFY(!d->isVisible());
        QCOMPARE(storedCount(), m_before);
        // Cancelling also adds no sprites to the grid.
        QCOMPARE(state().shortcutIconSprites.size(), m_before);
    }
};

QTEST_MAIN(AddLinksDialogTest)
#include "add_links_dialog_test.moc"
