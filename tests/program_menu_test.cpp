/*
 * Drives the program's main menu the way a person does, on a whole Application started over a
 * temporary program folder, and checks the entries, their ticks, the window's real flags and what
 * lands in the settings file. restart() destroys the Application and builds a new one on the same
 * folder, so a value chosen in one run must come back from disk in the next. init() deletes the
 * settings file before restarting, so each test begins as a first start while the copied icons
 * stay. choose() opens the menu by clicking the program-menu sprite in the bottom-left piece and
 * then clicks the entry's own rectangle. Stored values are checked through storedSetting, which
 * reads the file with a separate RecordFileService and not the running program's memory.
 */
#include "app/application.h"
#include "app/docking.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/skin_button.h"
#include "program_folder.h"
#include "shortcuts/pinyin_settings_dialog.h"
#include "store/settings.h"
#include "view/bottom_bar.h"
#include "view/launcher.h"
#include "view/sprite_canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Entries = QList<int>; // ProgramMenu::Entry values, in the order chosen
} // namespace

class ProgramMenuTest final : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole test case: the icons are copied into it once, and only the
    // settings file is removed between tests.
    QTemporaryDir m_dir;
    // Held by pointer so restart() can end one Application and begin another on the same folder.
    std::unique_ptr<Application> m_app;

    MainWindow &window() { return m_app->window(); }
    ProgramMenu &programMenu() { return m_app->programMenu(); }
    // Reads the file on disk, so a value counts here only once it has been saved.
    QString stored(Setting record) { return storedSetting(m_dir.path(), record); }
    // The window flag itself, compared against the menu's tick so the tick can't drift from the
    // window.
    bool onTop() { return window().windowFlags() & Qt::WindowStaysOnTopHint; }

    // Starts the program in the same folder again.
    void restart()
    {
        // The old Application is destroyed before the new one exists, so the new one starts from
        // whatever the old one left on disk.
        m_app.reset();
        m_app = std::make_unique<Application>(m_dir.path());
        window().show();
        // The test expects createWindow() to return an empty optional.
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

    // A click on the first bottom-bar button.
    void openMenu()
    {
        SpriteCanvas *corner = window().piece(MainWindow::BottomLeft);
        // The bottom bar maps its ProgramMenu button to a sprite id, which the corner canvas then
        // places.
        const int button = m_app->launcher().bottomBar().sprite(BottomBar::ProgramMenu);
        // A zero width means the button has no laid-out sprite, and a click at its centre would
        // hit nothing.
        QVERIFY(corner->spriteWidth(button) > 0);
        // Centre of the sprite in the corner canvas; for a sprite at left 4 and width 20 the x is
        // 4 + 10 = 14.
        const QPoint centre(corner->spriteLeft(button) + corner->spriteWidth(button) / 2,
                            corner->spriteTop(button) + corner->spriteHeight(button) / 2);
        // Sent through the window handle at coordinates mapped from the corner piece into the
        // window, so it arrives as a real click on the window.
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
                          corner->mapTo(&window(), centre));
        // The menu may be shown after the click's event has been handled, so this polls instead of
        // checking once.
        QTRY_VERIFY(programMenu().menu()->isVisible());
    }
    // Takes an int so the rows of Entries in the data tables can be passed straight in; every call
    // opens the menu afresh.
    void choose(int entry)
    {
        openMenu();
        QMenu *menu = programMenu().menu();
        QTest::mouseClick(
            menu, Qt::LeftButton, {},
            menu->actionGeometry(programMenu().action(ProgramMenu::Entry(entry))).center());
        // The next step begins only once the menu has closed after the chosen entry.
        QTRY_VERIFY(!menu->isVisible());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        copyShippedIcons(m_dir.path());
    }
    void init()
    {
        // Only the settings file goes, so every test begins with first-start settings and the same
        // icons.
        QFile::remove(DataPaths(m_dir.path()).settingsFile()); // a first start's settings
        restart();
    }
    void cleanup() { m_app.reset(); }

    void entriesInOrderWithTheStoredTicks_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("locked");
        // An empty level writes nothing and keeps the first-start settings.
        QTest::newRow("first start: on top, movable") << QString() << QString();
        QTest::newRow("pinned and locked") << QStringLiteral("2") << QStringLiteral("真");
        QTest::newRow("on top and locked") << QStringLiteral("1") << QStringLiteral("真");
        // Level 7 is no known level; the test expects the menu and window to treat it as pinned.
        QTest::newRow("an unknown level is pinned") << QStringLiteral("7") << QStringLiteral("假");
    }
    void entriesInOrderWithTheStoredTicks()
    {
        QFETCH(QString, level);
        QFETCH(QString, locked);
        // The menu reads the stored level and lock only when the program starts, so the written
        // values need a restart to show.
        if (!level.isEmpty()) {
            QVERIFY(writeSetting(m_app->files(), m_app->paths(), int(Setting::WindowLevel), level));
            QVERIFY(
                writeSetting(m_app->files(), m_app->paths(), int(Setting::MovingLocked), locked));
            restart();
        }
        // On top only with no stored level or level 1; any other level, 2 or 7 here, counts as
        // pinned.
        const bool expectOnTop = level.isEmpty() || level == u"1";
        const bool expectLocked = locked == u"真";

        QMenu *menu = programMenu().menu();
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text().remove(u'&'));
        QCOMPARE(texts,
                 (QStringList{"总在最上(Z)", "钉在桌面(D)", "禁止移动(J)", "-",
                              // carrying the data
                              "备份数据(B)...", "恢复数据(R)...", "-", "外观(W)", "拼音查找(P)",
                              "拼音设置(Y)...", "-",
                              // the launcher's place on the desktop
                              "开机自动启动(A)", "添加到应用程序菜单(M)", "启用快捷方式热键(H)",
                              "显示/隐藏热键(K)...", "-", "退出程序(X)"}));
        QVERIFY(programMenu().action(ProgramMenu::PinyinMatching)->isChecked()); // on unless stored off
        QCOMPARE(menu->title(), QStringLiteral("程序总菜单"));
        // The two level entries are exclusive: exactly one of the two is ticked in every row.
        QCOMPARE(programMenu().action(ProgramMenu::AlwaysOnTop)->isChecked(), expectOnTop);
        QCOMPARE(programMenu().action(ProgramMenu::PinnedToDesktop)->isChecked(), !expectOnTop);
        QCOMPARE(programMenu().action(ProgramMenu::MovingLocked)->isChecked(), expectLocked);
        // Quit is a plain command with no tick.
        QVERIFY(!programMenu().action(ProgramMenu::Quit)->isCheckable());
        QCOMPARE(programMenu().alwaysOnTop(), expectOnTop);
        QCOMPARE(onTop(), expectOnTop);
        QCOMPARE(m_app->docking().isMovingLocked(), expectLocked);
    }

    // "拼音设置...": the fuzzy pairs and the double pinyin, stored as named settings when
    // confirmed, shown again the next time and read by the next start; cancelled, nothing changes.
    void pinyinSettingsAreChosenAndStored()
    {
        // A click on the box itself, as a person makes it.
        const auto tick = [](QCheckBox *box) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        };
        QCOMPARE(programMenu().pinyinOptions(), PinyinOptions{});
        // The dialog may run its own event loop inside choose(), so the checks run from a timer
        // that polls every 20 ms for the active modal widget; seen makes act run only once
        // although the timer keeps firing while the dialog is open.
        const auto inDialog = [this](const std::function<void(PinyinSettingsDialog &)> &act) {
            bool seen = false;
            QTimer poll;
            connect(&poll, &QTimer::timeout, this, [&] {
                auto *d = qobject_cast<PinyinSettingsDialog *>(QApplication::activeModalWidget());
                if (!d || seen)
                    return;
                seen = true;
                act(*d);
            });
            poll.start(20);
            choose(ProgramMenu::PinyinSettings);
            // The dialog may appear only after choose() has returned, hence the wait.
            QTRY_VERIFY(seen);
        };
        inDialog([&](PinyinSettingsDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("拼音设置"));
            QCOMPARE(d.pairBox(0)->text(), QStringLiteral("z = zh"));
            // Nothing stored yet, so no fuzzy pair is ticked.
            for (int i = 0; i < kFuzzyPairCount; ++i)
                QVERIFY(!d.pairBox(i)->isChecked());
            QCOMPARE(d.schemeBox()->currentText(), QStringLiteral("不用双拼"));
            tick(d.pairBox(0));  // z = zh
            tick(d.pairBox(3));  // n = l
            tick(d.pairBox(10)); // uan = uang
            d.schemeBox()->setCurrentIndex(1);
            QCOMPARE(d.schemeBox()->currentText(), QStringLiteral("小鹤双拼"));
            QTest::mouseClick(d.confirmButton(), Qt::LeftButton);
        });
        // Boxes 0, 3 and 10 give the three fuzzy flags; the leading true is pinyin matching
        // itself, which the default keeps on.
        const PinyinOptions chosen{true, FuzzyZZh | FuzzyNL | FuzzyUanUang, DoublePinyin::Xiaohe};
        QCOMPARE(programMenu().pinyinOptions(), chosen);
        RecordFileService files;
        const DataPaths paths(m_dir.path());
        // The pairs are stored as one comma-joined text, in the order of their boxes.
        QCOMPARE(readNamedSetting(files, paths, QString::fromUtf16(kPinyinFuzzySetting)),
                 QStringLiteral("z-zh,n-l,uan-uang"));
        QCOMPARE(readNamedSetting(files, paths, QString::fromUtf16(kDoublePinyinSetting)),
                 QStringLiteral("xiaohe"));

        // After a restart both the options and the dialog's boxes must come from the stored
        // settings.
        restart();
        QCOMPARE(programMenu().pinyinOptions(), chosen);
        inDialog([&](PinyinSettingsDialog &d) {
            QVERIFY(d.pairBox(0)->isChecked() && d.pairBox(3)->isChecked() &&
                    d.pairBox(10)->isChecked());
            QVERIFY(!d.pairBox(1)->isChecked());
            QCOMPARE(d.schemeBox()->currentIndex(), 1);
            tick(d.pairBox(0));
            QVERIFY(!d.pairBox(0)->isChecked());
            // Unticking and then cancelling leaves the options exactly as stored, as the next line
            // checks.
            d.reject();
        });
        QCOMPARE(programMenu().pinyinOptions(), chosen);
        // With pinyin off in the menu the choices are kept for when it is on again.
        choose(ProgramMenu::PinyinMatching);
        // Pinyin matching alone goes off; the fuzzy flags and the double pinyin scheme stay as
        // chosen.
        QCOMPARE(programMenu().pinyinOptions(),
                 (PinyinOptions{false, chosen.fuzzy, chosen.doublePinyin}));
    }

    void theMenuOpensJustAboveTheBottomLeftCorner()
    {
        // Set by hand before opening, so the final check shows that closing the menu resets it to
        // 0.
        m_app->launcher().state().view.menuOpen = 1;
        openMenu();
        QMenu *menu = programMenu().menu();
        const QPoint corner = window().piece(MainWindow::BottomLeft)->mapToGlobal(QPoint(0, 0));
        QCOMPARE(m_app->launcher().state().view.popupMenuHeight, menu->sizeHint().height());
        // The menu's bottom edge ends 10 pixels below the corner's top: for a corner at y 500 and
        // a menu 300 high, the menu's top is at 210 and its bottom at 510.
        QCOMPARE(menu->pos(), corner + QPoint(0, 10 - menu->sizeHint().height()));
        menu->close();
        // The state changes only once the close has been handled, hence the polling.
        QTRY_COMPARE(m_app->launcher().state().view.menuOpen, 0);
    }

    void choosingEntriesStoresThemAtOnce_data()
    {
        QTest::addColumn<Entries>("chosen");
        QTest::addColumn<bool>("expectOnTop");
        QTest::addColumn<bool>("expectLocked");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("locked");
        // Short names for the three level and lock entries, used in the rows below.
        const int z = ProgramMenu::AlwaysOnTop, d = ProgramMenu::PinnedToDesktop,
                  j = ProgramMenu::MovingLocked;
        QTest::newRow("pinned") << Entries{d} << false << false << "2"
                                << "假";
        // The level entries set a level and do not toggle: picking pinned twice leaves it pinned.
        QTest::newRow("pinned twice stays pinned") << Entries{d, d} << false << false << "2"
                                                   << "假";
        QTest::newRow("pinned, then on top") << Entries{d, z} << true << false << "1"
                                             << "假";
        QTest::newRow("on top while on top") << Entries{z} << true << false << "1"
                                             << "假";
        QTest::newRow("locked") << Entries{j} << true << true << "1"
                                << "真";
        // The lock entry toggles: picking it twice ends unlocked, stored as 假.
        QTest::newRow("locked twice is unlocked") << Entries{j, j} << true << false << "1"
                                                  << "假";
    }
    void choosingEntriesStoresThemAtOnce()
    {
        QFETCH(Entries, chosen);
        QFETCH(bool, expectOnTop);
        QFETCH(bool, expectLocked);
        QFETCH(QString, level);
        QFETCH(QString, locked);
        for (int entry : chosen)
            choose(entry);
        QCOMPARE(programMenu().action(ProgramMenu::AlwaysOnTop)->isChecked(), expectOnTop);
        QCOMPARE(programMenu().action(ProgramMenu::PinnedToDesktop)->isChecked(), !expectOnTop);
        QCOMPARE(programMenu().action(ProgramMenu::MovingLocked)->isChecked(), expectLocked);
        QCOMPARE(onTop(), expectOnTop);
        // A change of window level must leave the window on screen.
        QVERIFY(window().isVisible());
        QCOMPARE(m_app->docking().isMovingLocked(), expectLocked);
        // Read from disk at once, with no restart or quit in between, so each choice is saved as
        // it is made.
        QCOMPARE(stored(Setting::WindowLevel), level);
        QCOMPARE(stored(Setting::MovingLocked), locked);

        // The next start shows what was chosen.
        restart();
        QCOMPARE(programMenu().alwaysOnTop(), expectOnTop);
        QCOMPARE(programMenu().movingLocked(), expectLocked);
        QCOMPARE(onTop(), expectOnTop);
        QCOMPARE(m_app->docking().isMovingLocked(), expectLocked);
    }

    void quittingClosesTheWindowWithEverythingOnDisk()
    {
        // A change not flushed yet, as a command might leave it.
        QVERIFY(writeSetting(m_app->files(), m_app->paths(), int(Setting::LastSearch),
                             QStringLiteral("记事本")));
        QVERIFY(m_app->trayIcon());
        choose(ProgramMenu::Quit);
        QTRY_VERIFY(!window().isVisible());
        // Read from disk by a separate service: the value is there only if quitting wrote
        // everything out.
        QCOMPARE(stored(Setting::LastSearch), QStringLiteral("记事本"));
        // Quitting also removes the tray icon.
        QVERIFY(!m_app->trayIcon());
    }

    void theCloseButtonEndsTheSameWay()
    {
        QVERIFY(writeSetting(m_app->files(), m_app->paths(), int(Setting::LastSearch),
                             QStringLiteral("画图")));
        // The close button must take the same path as Quit: window hidden, data on disk, tray icon
        // gone.
        QTest::mouseClick(window().closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!window().isVisible());
        QCOMPARE(stored(Setting::LastSearch), QStringLiteral("画图"));
        QVERIFY(!m_app->trayIcon());
    }
};

QTEST_MAIN(ProgramMenuTest)
#include "program_menu_test.moc"
