#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "app/program_menu.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/quick_locate_dialog.h"
#include "shortcuts/search_dialog.h"
#include "view/bottom_bar.h"
#include "view/context_menus.h"
#include "view/grid_layout.h"
#include "view/launcher_keys.h"
#include "view/shortcut_grid.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>

// The main window from the keyboard, with real key events on a real program folder: the focus
// mark moved over the grid in every view mode, Enter starting the marked shortcut, the menu
// keys (on a shortcut, the empty cell, the tabs and the bar), the command keys, Tab between the
// bar, the tabs and the grid, and pinyin in quick locate.
class LauncherKeysTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    static constexpr int kShortcuts = 60;

    QString started() const
    {
        QFile f(m_scripts.filePath(QStringLiteral("started")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    void forgetStarts() { QFile::remove(m_scripts.filePath(QStringLiteral("started"))); }

    // Shortcut k starts a script that writes k; 记事本 is the first, 微信 the second.
    void startInMode(int mode, bool sideBySide)
    {
        start([&](const DataPaths &p) {
            QList<QStringList> records;
            for (int k = 1; k <= kShortcuts; ++k) {
                const QString title = k == 1 ? QStringLiteral("记事本")
                                      : k == 2 ? QStringLiteral("微信")
                                               : QStringLiteral("项目%1").arg(k);
                records.append(shortcut(title, m_scripts.filePath(QStringLiteral("s%1.sh").arg(k))));
            }
            replaceRecords(p.shortcutFile(1, 1), records);
            setFirstSectionView(p, mode, sideBySide);
        });
        forgetStarts();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    SpriteCanvas *grid() { return canvases().grid; }
    QRect iconRect(int k)
    {
        const int id = state().shortcutIconSprites[k - 1];
        return {grid()->spriteLeft(id), grid()->spriteTop(id), grid()->spriteWidth(id), grid()->spriteHeight(id)};
    }
    // The shortcut straight below k: in the next row down, the one nearest its centre.
    int below(int k)
    {
        int best = 0;
        for (int i = 1; i <= kShortcuts; ++i) {
            if (iconRect(i).top() <= iconRect(k).top())
                continue;
            const int distance = std::abs(iconRect(i).center().x() - iconRect(k).center().x());
            if (best == 0 || iconRect(i).top() < iconRect(best).top() ||
                (iconRect(i).top() == iconRect(best).top() &&
                 distance < std::abs(iconRect(best).center().x() - iconRect(k).center().x())))
                best = i;
        }
        return best;
    }
    // A key to the widget with the keyboard, once the window has it back after a dialog.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        if (!window().isActiveWindow())
            window().activateWindow(); // the offscreen platform does not give it back by itself
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

    // Runs answer on the modal window that comes up (a dialog, a question), once.
    void whenModal(const std::function<void(QWidget *)> &answer)
    {
        auto *poll = new QTimer(m_polls.get());
        connect(poll, &QTimer::timeout, this, [poll, answer] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                poll->deleteLater();
                poll->stop();
                answer(modal);
            }
        });
        poll->start(20);
    }

    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    static QChar mnemonicOf(const QString &text)
    {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == u'&' && text[i + 1] != u'&')
                return text[i + 1].toUpper();
            if (text[i] == u'&')
                ++i;
        }
        return {};
    }

    // Checks that the menu's visible entries have mnemonics unique in it, then opens the menu
    // with open() once per entry and chooses the entry by keys. The entries' commands are
    // taken off first: only the choice is watched.
    void walkMenu(QMenu *menu, const std::function<void()> &open)
    {
        open();
        QTRY_VERIFY(menu->isVisible());
        QList<QAction *> entries;
        QSet<QChar> seen;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            entries << a;
            const QChar m = mnemonicOf(a->text());
            QVERIFY2(!m.isNull(), qPrintable(a->text() + QStringLiteral(" has no key")));
            QVERIFY2(!seen.contains(m), qPrintable(a->text() + QStringLiteral(" shares its key")));
            seen.insert(m);
            disconnect(a, &QAction::triggered, nullptr, nullptr);
        }
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QAction *a = entries[i];
            // A submenu's key opens it, and its own entries are walked through it.
            if (QMenu *sub = a->menu()) {
                const char key = mnemonicOf(a->text()).toLatin1();
                QVERIFY2(key != 0, qPrintable(a->text()));
                walkMenu(sub, [menu, open, key] {
                    if (menu->isVisible()) {
                        QTest::keyClick(menu, Qt::Key_Escape);
                        QTRY_VERIFY(!menu->isVisible());
                    }
                    open();
                    QTRY_VERIFY(menu->isVisible());
                    QTest::keyClick(menu, key);
                });
                if (menu->isVisible())
                    QTest::keyClick(menu, Qt::Key_Escape);
                QTRY_VERIFY(!menu->isVisible());
                continue;
            }
            QSignalSpy chosen(a, &QAction::triggered);
            open();
            QTRY_VERIFY(menu->isVisible());
            const QChar m = mnemonicOf(a->text());
            if (m.isLetterOrNumber() && m.unicode() < 128) {
                QTest::keyClick(menu, m.toLatin1());
            } else {
                for (qsizetype j = 0; j <= i; ++j)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
            QTRY_VERIFY2(chosen.count() == 1, qPrintable(a->text()));
            QTRY_VERIFY(!menu->isVisible());
        }
    }

    QTemporaryDir m_scripts;
    std::unique_ptr<QObject> m_polls = std::make_unique<QObject>();

private slots:
    void initTestCase()
    {
        for (int k = 1; k <= kShortcuts; ++k) {
            QFile f(m_scripts.filePath(QStringLiteral("s%1.sh").arg(k)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2/started'\n").arg(k).arg(m_scripts.path()).toUtf8());
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
    }
    void cleanup()
    {
        m_polls = std::make_unique<QObject>(); // a question a failed test left waiting for
        stop();
    }

    void arrowsAndEnterStartTheMarkedShortcut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sideBySide");
        for (int mode = 1; mode <= 5; ++mode) {
            QTest::addRow("mode %d, side by side", mode) << mode << true;
            QTest::addRow("mode %d, one a row", mode) << mode << false;
        }
    }
    void arrowsAndEnterStartTheMarkedShortcut()
    {
        QFETCH(int, mode);
        QFETCH(bool, sideBySide);
        startInMode(mode, sideBySide);
        QCOMPARE(QApplication::focusWidget(), grid());
        QVERIFY(grid()->focusFrame().isNull()); // no mark before the keyboard is used

        // The focus starts on the first shortcut, unmarked.
        key(Qt::Key_Right);
        QCOMPARE(state().selection.focusedShortcut, 2);
        QVERIFY(grid()->focusFrame().contains(iconRect(2)));
        key(Qt::Key_Left);
        key(Qt::Key_Down);
        const int expected = below(1) != 0 ? below(1) : 2;
        QCOMPARE(state().selection.focusedShortcut, expected);
        key(Qt::Key_Return);
        QTRY_COMPARE(started(), QString::number(expected));

        // End goes to the last shortcut and scrolls it into view; Home back to the first.
        forgetStarts();
        key(Qt::Key_End);
        QCOMPARE(state().selection.focusedShortcut, kShortcuts);
        QVERIFY(iconRect(kShortcuts).top() >= 5);
        QVERIFY(iconRect(kShortcuts).top() <= grid()->height() - state().metrics.rowHeight);
        QVERIFY(grid()->focusFrame().contains(iconRect(kShortcuts)));
        key(Qt::Key_PageUp);
        QVERIFY(state().selection.focusedShortcut < kShortcuts);
        QVERIFY(iconRect(state().selection.focusedShortcut).top() >= 5);
        key(Qt::Key_Home);
        QCOMPARE(state().selection.focusedShortcut, 1);
        QCOMPARE(iconRect(1).top(), 5);
        key(Qt::Key_PageDown);
        QVERIFY(state().selection.focusedShortcut > 1);
        key(Qt::Key_Enter);
        QTRY_COMPARE(started(), QString::number(state().selection.focusedShortcut));
    }

    // Shift+F10 and the Menu key open the marked shortcut's menu at it; the mark stays while
    // the menu is open, and the menu's entries act on that shortcut.
    void menuKeysOpenTheMarkedShortcutsMenu()
    {
        startInMode(3, true);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(state().selection.focusedShortcut, 3);
        key(Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = app().launcher().menus().shortcutMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(state().view.selectedShortcut, 3);
        QVERIFY(!grid()->focusFrame().isNull());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), grid());
        QVERIFY(!grid()->focusFrame().isNull());

        key(Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(state().view.selectedShortcut, 3);
        menu->close();
    }

    void commandKeysRunTheMenuEntries()
    {
        startInMode(3, true);
        key(Qt::Key_Right);
        QCOMPARE(state().selection.focusedShortcut, 2);

        QString asked;
        whenModal([&asked](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                asked = box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        key(Qt::Key_Delete);
        QTRY_VERIFY(!asked.isEmpty());
        QVERIFY2(asked.contains(QStringLiteral("微信")), qPrintable(asked));
        QCOMPARE(state().shortcutIconSprites.size(), kShortcuts);
        // The keyboard is the grid's again once the window is.
        QCOMPARE(window().focusWidget(), grid());

        bool edited = false;
        whenModal([&edited](QWidget *modal) {
            edited = qobject_cast<EditShortcutDialog *>(modal) != nullptr;
            static_cast<QDialog *>(modal)->reject();
        });
        key(Qt::Key_F2);
        QTRY_VERIFY(edited);

        key(Qt::Key_C, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(state().shortcutIconSprites.size(), kShortcuts + 1);
        QCOMPARE(recordOf(paths().shortcutFile(1, 1), kShortcuts + 1, ShortcutTitle), QStringLiteral("微信"));
        key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(state().shortcutIconSprites.size(), kShortcuts);
        QCOMPARE(recordOf(paths().shortcutFile(1, 1), 2, ShortcutTitle), QStringLiteral("项目3"));

        bool searched = false;
        whenModal([&searched](QWidget *modal) {
            searched = qobject_cast<SearchDialog *>(modal) != nullptr;
            static_cast<QDialog *>(modal)->reject();
        });
        key(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(searched);
    }

    // Tab goes grid → the four bottom-bar buttons → category bar → tabs → grid; on the bar and
    // the tabs the arrows show another category or section, and Enter goes back to the grid.
    void tabGoesRoundAndArrowsChoose()
    {
        startInMode(3, true);
        const LauncherCanvases c = canvases();
        const BottomBar &bottom = app().launcher().bottomBar();
        const SpriteCanvas *buttonCanvas[] = {c.bottomLeft, c.bottomLeft, c.bottomEdge,
                                              c.bottomEdge};
        for (int b = BottomBar::ProgramMenu; b <= BottomBar::SectionOrder; ++b) {
            key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), buttonCanvas[b - 1]);
            const QPoint rest = bottom.restPosition(BottomBar::Button(b));
            QVERIFY2(buttonCanvas[b - 1]->focusFrame().contains(rest + QPoint(4, 4)),
                     qPrintable(QString::number(b)));
            QVERIFY(grid()->focusFrame().isNull());
        }
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.categoryBar);
        QVERIFY(!c.categoryBar->focusFrame().isNull());
        QVERIFY(c.bottomEdge->focusFrame().isNull());
        key(Qt::Key_Down);
        QCOMPARE(state().selection.currentCategory, 2);
        key(Qt::Key_Up);
        QCOMPARE(state().selection.currentCategory, 1);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c.tabStrip);
        QVERIFY(!c.tabStrip->focusFrame().isNull());
        if (app().launcher().sectionCount() > 1) {
            key(Qt::Key_Down);
            QCOMPARE(state().selection.currentSection, 2);
            key(Qt::Key_Up);
            QCOMPARE(state().selection.currentSection, 1);
        }
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid());
        QVERIFY(!grid()->focusFrame().isNull());
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), c.tabStrip);
        key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), grid());
        // Backwards from the bar to the last button.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), c.bottomEdge);
        QVERIFY(c.bottomEdge->focusFrame().contains(bottom.restPosition(BottomBar::SectionOrder) +
                                                    QPoint(4, 4)));
    }

    // Each bottom-bar button acts on Enter or Space; the arrows go from one to the next; F10
    // opens the program menu from anywhere in the window.
    void bottomBarButtonsAndF10()
    {
        startInMode(3, true);
        QList<int> activated;
        connect(&app().launcher().bottomBar(), &BottomBar::activated, this,
                [&activated](BottomBar::Button b) { activated << b; });
        bool added = false;
        whenModal([&added](QWidget *modal) {
            added = modal->windowTitle() == QStringLiteral("添加栏目");
            static_cast<QDialog *>(modal)->reject();
        });
        key(Qt::Key_Tab);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), canvases().bottomEdge);
        key(Qt::Key_Space);
        QTRY_VERIFY(added);
        QCOMPARE(activated, QList<int>{BottomBar::AddSection});

        QMenu *program = app().programMenu().menu();
        for (QWidget *from :
             {static_cast<QWidget *>(canvases().bottomEdge), static_cast<QWidget *>(grid()),
              static_cast<QWidget *>(canvases().tabStrip),
              static_cast<QWidget *>(canvases().categoryBar)}) {
            from->setFocus(Qt::TabFocusReason);
            key(Qt::Key_F10);
            QTRY_VERIFY(program->isVisible());
            QTest::keyClick(program, Qt::Key_Escape);
            QTRY_VERIFY(!program->isVisible());
        }
    }

    // The section's menu comes from the tabs by the Menu key or Shift+F10, even in a section
    // full of shortcuts, and acts on the section.
    void sectionMenuFromTheTabs()
    {
        startInMode(3, true);
        QMenu *general = app().launcher().menus().generalMenu();
        for (const auto &[k, modifiers] :
             {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            canvases().tabStrip->setFocus(Qt::TabFocusReason);
            key(k, modifiers);
            QTRY_VERIFY(general->isVisible());
            QCOMPARE(state().view.selectedShortcut, 0);
            QVERIFY(general->geometry().top() >=
                    canvases().tabStrip->mapToGlobal(QPoint(0, 0)).y());
            QTest::keyClick(general, Qt::Key_Escape);
            QTRY_VERIFY(!general->isVisible());
        }
    }

    // Past the last shortcut the mark stops on the empty cell where the next one would go, in
    // every view mode; there Menu and Shift+F10 open the section's menu at that cell, and Enter
    // and the command keys do nothing. An empty section's grid has that cell from the start.
    void sectionMenuFromTheEmptyCell_data() { arrowsAndEnterStartTheMarkedShortcut_data(); }
    void sectionMenuFromTheEmptyCell()
    {
        QFETCH(int, mode);
        QFETCH(bool, sideBySide);
        startInMode(mode, sideBySide);
        ShortcutGrid &g = app().launcher().grid();
        QMenu *general = app().launcher().menus().generalMenu();
        key(Qt::Key_End);
        QCOMPARE(state().selection.focusedShortcut, kShortcuts);
        key(Qt::Key_Right);
        QVERIFY(g.emptyCellFocused());
        const QRect cell = g.emptyCellRect();
        QVERIFY(grid()->focusFrame().contains(cell));
        QVERIFY(!grid()->focusFrame().intersects(iconRect(kShortcuts)));
        QVERIFY(cell.top() >= 0 && cell.bottom() < grid()->height());
        key(Qt::Key_Right); // nothing lies beyond it
        QVERIFY(g.emptyCellFocused());
        forgetStarts();
        key(Qt::Key_Return);
        key(Qt::Key_Delete);
        for (const auto &[k, modifiers] :
             {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            key(k, modifiers);
            QTRY_VERIFY(general->isVisible());
            QVERIFY(!app().launcher().menus().shortcutMenu()->isVisible());
            QCOMPARE(state().view.selectedShortcut, 0);
            QVERIFY(qAbs(general->geometry().top() - grid()->mapToGlobal(cell.bottomLeft()).y()) <=
                    8);
            QTest::keyClick(general, Qt::Key_Escape);
            QTRY_VERIFY(!general->isVisible());
        }
        QCOMPARE(state().shortcutIconSprites.size(), kShortcuts);
        QTest::qWait(100);
        QCOMPARE(started(), QString());
        key(Qt::Key_Left);
        QCOMPARE(state().selection.focusedShortcut, kShortcuts);
        QVERIFY(!g.emptyCellFocused());

        // A section without shortcuts.
        start([](const DataPaths &p) { replaceRecords(p.shortcutFile(1, 1), {}); });
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        canvases().tabStrip->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid());
        QVERIFY(app().launcher().grid().emptyCellFocused());
        QVERIFY(grid()->focusFrame().contains(QRect(kGridLeft, kGridTop, 16, 16)));
        general = app().launcher().menus().generalMenu();
        key(Qt::Key_Menu);
        QTRY_VERIFY(general->isVisible());
        QTest::keyClick(general, Qt::Key_Escape);
        QTRY_VERIFY(!general->isVisible());
    }

    // The category bar's menu comes from the Menu key or Shift+F10 on the bar, below the shown
    // category, and from a right click on a category, which shows that category first.
    void categoryMenuFromTheBar()
    {
        startInMode(3, true);
        QMenu *menu = app().launcher().keys().categoryMenu();
        SpriteCanvas *bar = canvases().categoryBar;
        for (const auto &[k, modifiers] :
             {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            bar->setFocus(Qt::TabFocusReason);
            key(k, modifiers);
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(!bar->focusFrame().isNull()); // the mark stays while the menu is up
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
        }
        disconnect(&app().launcher().bottomBar(), &BottomBar::activated, nullptr, nullptr);
        QSignalSpy activated(&app().launcher().bottomBar(), &BottomBar::activated);
        const int second = state().categorySprites[1];
        click(bar, spriteCentre(bar, second), Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(state().selection.currentCategory, 2);
        QTest::keyClick(menu, Qt::Key_S);
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated[0][0].value<BottomBar::Button>(), BottomBar::SectionOrder);
    }

    // Every entry of the three menus has a key of its own in its menu, and is reached by keys
    // alone: the menu opened by its key, then the entry's letter (or the arrows and Enter for
    // the arrow entries).
    void everyMenuEntryByKeys()
    {
        startInMode(3, true);
        key(Qt::Key_C, Qt::ControlModifier); // so that "粘贴(&V)" shows
        const LauncherCanvases c = canvases();
        const auto openWith = [this](QWidget *on, Qt::Key k, Qt::KeyboardModifiers modifiers) {
            return [this, on, k, modifiers] {
                on->setFocus(Qt::TabFocusReason);
                key(k, modifiers);
            };
        };
        walkMenu(app().launcher().menus().generalMenu(), openWith(c.tabStrip, Qt::Key_Menu, {}));
        walkMenu(app().launcher().menus().shortcutMenu(),
                 openWith(grid(), Qt::Key_F10, Qt::ShiftModifier));
        walkMenu(app().programMenu().menu(), openWith(grid(), Qt::Key_F10, {}));
        walkMenu(app().launcher().keys().categoryMenu(), openWith(c.categoryBar, Qt::Key_Menu, {}));
    }
    // Typed on the grid, "jsb" locates 记事本 by its initials and Enter starts it; with the
    // fuzzy pair in-ing chosen "weixing" finds 微信 (wei xin); "wx" finds it too; with pinyin
    // off in the program menu neither does.
    void pinyinInQuickLocate()
    {
        startInMode(3, true);
        QString status;
        whenModal([&status](QWidget *modal) {
            auto *d = qobject_cast<QuickLocateDialog *>(modal);
            type(d->textBox(), QStringLiteral("sb"));
            status = d->statusLine()->text();
            QTest::keyClick(d->textBox(), Qt::Key_Return);
        });
        QTest::keyClick(grid(), Qt::Key_J, Qt::NoModifier);
        QCOMPARE(status, QStringLiteral("找到的总数是:1个 目前选中的是第1个"));
        QTRY_COMPARE(started(), QStringLiteral("1"));

        int marked = -1;
        whenModal([&marked](QWidget *modal) {
            auto *d = qobject_cast<QuickLocateDialog *>(modal);
            type(d->textBox(), QStringLiteral("eixing"));
            marked = d->hits().marked();
            d->reject();
        });
        app().programMenu().setPinyinOptions({true, FuzzyInIng, DoublePinyin::None});
        QTest::keyClick(grid(), Qt::Key_W, Qt::NoModifier);
        QTRY_COMPARE(marked, 2);
        app().programMenu().setPinyinOptions({true, 0, DoublePinyin::None});

        {
            QuickLocateDialog dialog(app().commands().context(), QStringLiteral("wx"));
            QCOMPARE(dialog.hits().marked(), 2);
            QAction *pinyin = app().programMenu().action(ProgramMenu::PinyinMatching);
            QVERIFY(pinyin->isChecked());
            pinyin->trigger();
            dialog.textBox()->setText(QStringLiteral("wxi"));
            QCOMPARE(dialog.hits().marked(), 0);
        }
        // Stored: the next start keeps it off.
        restart();
        QVERIFY(!app().programMenu().action(ProgramMenu::PinyinMatching)->isChecked());
    }
};

QTEST_MAIN(LauncherKeysTest)
#include "launcher_keys_test.moc"
