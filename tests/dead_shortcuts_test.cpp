#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "platform/icon_provider.h"
#include "shortcuts/dead_shortcuts_dialog.h"
#include "view/shortcut_grid.h"
#include "view/sprite.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Shortcuts whose target is gone: how the grid shows them and the check that deletes them.
class DeadShortcutsTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    QTemporaryDir m_files;
    QString present() const { return m_files.filePath(QStringLiteral("在的.txt")); }
    QString deleted() const { return m_files.filePath(QStringLiteral("删掉的.txt")); }
    const QString m_onStick = QStringLiteral("/media/nobody/KANDRELO-STICK/资料.txt");

    SpriteCanvas *grid() { return canvases().grid; }
    const CommandContext &context() { return app().commands().context(); }
    QImage pictureOf(int k) { return grid()->sprite(state().shortcutIconSprites[k - 1])->picture().toImage(); }
    // The icon the shortcuts' icon field names (the fixture's shortcuts show /bin/true's).
    QImage plainIcon(int k) { return context().icons.iconFor(QStringLiteral("/bin/true"), pictureOf(k).width()).toImage(); }

    // Section 1 of category 1: a file that is there, one deleted, one on a stick not mounted;
    // section 2: another deleted one.
    void startWithDeadShortcuts()
    {
        QFile file(present());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        start([this](const DataPaths &p) {
            replaceRecords(p.shortcutFile(1, 1), {shortcut(QStringLiteral("在"), present()),
                                                  shortcut(QStringLiteral("不在"), deleted()),
                                                  shortcut(QStringLiteral("优盘上"), m_onStick)});
            appendRecords(p.sectionFile(1), {{QStringLiteral("第二栏"), QStringLiteral(">1"), QStringLiteral("真")}});
            RecordFileService files;
            QVERIFY(files.create(p.shortcutFile(1, 2), schema::shortcutFields(),
                                 {shortcut(QStringLiteral("也不在"), deleted())}));
        });
        waitForTheGrid();
    }
    // Until every icon is shown and every target check has answered.
    void waitForTheGrid()
    {
        QTRY_COMPARE(app().launcher().grid().pendingIcons(), 0);
        QTRY_COMPARE(app().launcher().grid().pendingTargetChecks(), 0);
    }

private slots:
    void cleanup() { stop(); }

    void aDeadShortcutIsDimmedAndItsTooltipSaysSo()
    {
        startWithDeadShortcuts();
        QCOMPARE(pictureOf(1), plainIcon(1));
        const QImage plain = plainIcon(2);
        const QImage marked = pictureOf(2);
        QCOMPARE(marked.size(), plain.size());
        QVERIFY(marked != plain);
        QVERIFY(pictureOf(3) != plainIcon(3));
        QVERIFY(pictureOf(3) != marked); // another mark
        // Dimmed: no pixel of the marked picture's upper left (away from the mark) is more
        // opaque than the plain one's, and the icon's own opaque pixels are fainter.
        bool fainter = false;
        for (int y = 0; y < plain.height() / 2; ++y)
            for (int x = 0; x < plain.width() / 2; ++x) {
                QVERIFY(qAlpha(marked.pixel(x, y)) <= qAlpha(plain.pixel(x, y)));
                fainter |= qAlpha(marked.pixel(x, y)) < qAlpha(plain.pixel(x, y));
            }
        QVERIFY(fainter);

        move(grid(), spriteCentre(grid(), state().shortcutIconSprites[1]));
        QTRY_VERIFY_WITH_TIMEOUT(state().tooltipText.startsWith(QStringLiteral("目标不存在\n")), 3000);
        QVERIFY(state().tooltipText.endsWith(deleted()));
        move(grid(), QPoint(2, grid()->height() - 2));
        move(grid(), spriteCentre(grid(), state().shortcutIconSprites[2]));
        QTRY_VERIFY_WITH_TIMEOUT(state().tooltipText.startsWith(QStringLiteral("目标所在的移动存储没有接入")), 3000);

        // The file comes back: shown again, the section shows it as any other.
        QFile file(deleted());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        app().launcher().showSection(2);
        app().launcher().showSection(1);
        waitForTheGrid();
        QCOMPARE(pictureOf(2), plainIcon(2));
        QVERIFY(QFile::remove(deleted()));
    }

    void theCheckListsTheDeadOnesAndDeletesTheChosenInOneStep()
    {
        startWithDeadShortcuts();
        DeadShortcutsDialog dialog(context());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("检查失效的快捷方式"));
        QVERIFY(dialog.sectionScope()->isChecked());
        QVERIFY(!dialog.deleteButton()->isEnabled()); // nothing to delete while it looks
        QTRY_VERIFY(!dialog.isChecking());
        QCOMPARE(dialog.list()->count(), 2);
        QVERIFY(dialog.list()->item(0)->text().contains(QStringLiteral("不在  (目标不存在)")));
        QVERIFY(dialog.list()->item(1)->text().contains(QStringLiteral("优盘上  (目标所在的移动存储没有接入)")));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.categoryScope()->click();
        QTRY_VERIFY(!dialog.isChecking());
        QCOMPARE(dialog.list()->count(), 3);
        QVERIFY(dialog.list()->item(2)->text().contains(QStringLiteral("也不在")));

        // The stick's shortcut is kept: unticked before the deletion.
        dialog.list()->item(1)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog.isChecking());
        QCOMPARE(dialog.list()->count(), 1);
        QVERIFY(dialog.list()->item(0)->text().contains(QStringLiteral("优盘上")));
        QCOMPARE(recordOf(paths().shortcutFile(1, 1), 1, ShortcutTitle), QStringLiteral("在"));
        QCOMPARE(recordOf(paths().shortcutFile(1, 1), 2, ShortcutTitle), QStringLiteral("优盘上"));
        QCOMPARE(app().files().recordCount(), 2);
        (void)app().files().open(paths().shortcutFile(1, 2));
        app().files().makeCurrent(paths().shortcutFile(1, 2));
        QCOMPARE(app().files().recordCount(), 0);
        QCOMPARE(state().shortcutIconSprites.size(), 2);
    }

    // The check runs in the background and the list fills a slice at a time: switching the
    // scope while it runs starts it over, and what the earlier check found never mixes in.
    // Every dead one of many is listed, in record order.
    void aCheckStartedOverListsOnlyItsOwn()
    {
        constexpr int kMany = 3000;
        start([this](const DataPaths &p) {
            QList<QStringList> records;
            for (int i = 1; i <= kMany; ++i)
                records << shortcut(QStringLiteral("不在 %1").arg(i),
                                    m_files.filePath(QStringLiteral("没有 %1.txt").arg(i)));
            replaceRecords(p.shortcutFile(1, 1), records);
            appendRecords(p.sectionFile(1),
                          {{QStringLiteral("第二栏"), QStringLiteral(">1"), QStringLiteral("真")}});
            RecordFileService files;
            QVERIFY(files.create(p.shortcutFile(1, 2), schema::shortcutFields(),
                                 {shortcut(QStringLiteral("也不在"), deleted())}));
        });
        DeadShortcutsDialog dialog(context());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.categoryScope(), Qt::LeftButton);
        QTRY_VERIFY(dialog.list()->count() > 0 || !dialog.isChecking());
        QTest::mouseClick(dialog.sectionScope(), Qt::LeftButton);
        QVERIFY(dialog.isChecking());
        QVERIFY(!dialog.deleteButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isChecking(), 20000);
        QCOMPARE(dialog.list()->count(), kMany);
        for (int i : {0, kMany / 2, kMany - 1})
            QVERIFY(
                dialog.list()->item(i)->text().contains(QStringLiteral("不在 %1  (").arg(i + 1)));
        QCOMPARE(dialog.summary()->text(),
                 QStringLiteral("找到 %1 个失效的快捷方式。勾选的将被删除。").arg(kMany));
        QVERIFY(dialog.deleteButton()->isEnabled());
    }
};

QTEST_MAIN(DeadShortcutsTest)
#include "dead_shortcuts_test.moc"
