// Every dialog and message box of the program, opened the way a person opens it, keeps the
// layout rule of dialog_checks.h at the scale QT_SCALE_FACTOR gives (CTest runs it at 100, 125,
// 150, 175 and 200 %), and its texts read at 4.5 : 1 at least, in the light look and (at 100 and
// 200 %, with KANDRELO_TEST_LOOK=dark) in the dark one.

#include "dialog_checks.h"
#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "app/desktop_menu.h"
#include "app/qt_translation.h"
#include "categories/category_icon_panel.h"
#include "categories/category_manager_dialog.h"
#include "view/context_menus.h"
#include "view/notice.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

// Collects every window's faults in m_faults rather than failing at the first, so one run reports
// all of them; app(), state(), start and stop come from the fixture.
class DialogLayoutTest final : public QObject, private LauncherFixture
{
    Q_OBJECT

    QStringList m_faults;

    // Runs open, which shows a modal window; checks it (and, through inside, the states it can
    // be brought into), then closes it.
    void check(const QString &name, const std::function<void()> &open,
               const std::function<void(QWidget *)> &inside = {})
    {
        // seen keeps the timer slot from checking a window twice, since qWait and the inside steps
        // run nested event loops in which the timer may fire again.
        bool seen = false;
        // open() may block in the window's own event loop, so the window is found by a timer
        // firing inside that loop rather than after open returns.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (seen || !modal || !modal->isVisible())
                return;
            seen = true;
            poll.stop();
            // Lets the window finish laying out and painting before it is measured and grabbed.
            QTest::qWait(50);
            note(name, *modal);
            // Only the resizable search dialog may be maximised.
            const Qt::WindowFlags flags = modal->windowFlags();
            // Every window but search must carry CustomizeWindowHint and neither a minimise nor a
            // maximise button; a window lacking CustomizeWindowHint counts as a fault even with no
            // button flags set.
            if (name != QStringLiteral("search") && (!flags.testFlag(Qt::CustomizeWindowHint) ||
                                                     flags.testFlag(Qt::WindowMinimizeButtonHint) ||
                                                     flags.testFlag(Qt::WindowMaximizeButtonHint)))
                m_faults << name + QStringLiteral(": a minimise or maximise button");
            if (inside)
                inside(modal);
            // Closing the window ends its event loop, letting open() return; a QDialog is rejected
            // so its exec returns the usual way.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        open();
        // QTRY_VERIFY2 keeps the event loop turning until its timeout, so a window that only
        // appears after open() returns is still caught.
        QTRY_VERIFY2(seen, qPrintable(name));
    }
    void note(const QString &name, const QWidget &window)
    {
        for (const QString &fault : layoutFaults(window))
            m_faults << name + QStringLiteral(": ") + fault;
        // contrastFaults grabs the window's pixels and so takes a non-const reference.
        for (const QString &fault : contrastFaults(const_cast<QWidget &>(window)))
            m_faults << name + QStringLiteral(": ") + fault;
    }
    // Compares the whole text exactly, ampersands included, and returns the first visible match,
    // or null when none is shown.
    static QPushButton *buttonNamed(QWidget *dialog, const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    void trigger(ContextMenus::Entry entry) { app().launcher().menus().action(entry)->trigger(); }

private slots:
    void initTestCase()
    {
        // Loads the Chinese Qt translations so standard buttons show the texts the checks measure.
        loadQtChineseTexts();
        start([](const DataPaths &paths) {
            storeTestLook(paths); // CTest runs the dark look too
            QList<QStringList> records;
            // Twelve shortcuts with long titles give the list-bound dialogs enough rows and long
            // text to show any clipping.
            for (int k = 1; k <= 12; ++k)
                records.append({QStringLiteral("一个相当长的快捷方式标题 %1").arg(k),
                                QStringLiteral("/usr/bin/nothing-%1").arg(k), QString(),
                                QStringLiteral("0"), QString(), QString(), QString(), QString(),
                                QStringLiteral("假")});
            appendRecords(paths.shortcutFile(1, 1), records);
        });
    }

    void everyDialogKeepsTheLayoutRule()
    {
        // The selected shortcut is the one the context-menu actions work on.
        state().view.selectedShortcut = 1;
        check(QStringLiteral("add links"), [&] { trigger(ContextMenus::AddLinks); });
        check(QStringLiteral("edit shortcut"), [&] { trigger(ContextMenus::EditShortcut); });
        state().view.selectedShortcut = 2;
        check(QStringLiteral("move to position"), [&] { trigger(ContextMenus::MoveToPosition); });
        check(QStringLiteral("sort"), [&] { trigger(ContextMenus::SortShortcuts); });
        check(QStringLiteral("search"), [&] { app().commands().openSearch(); });
        check(QStringLiteral("quick locate"), [&] { trigger(ContextMenus::QuickLocate); });
        check(QStringLiteral("dead shortcuts"), [&] { trigger(ContextMenus::CheckDeadShortcuts); });
        check(QStringLiteral("view settings"), [&] { trigger(ContextMenus::SectionView); });
        check(QStringLiteral("rename section"), [&] { trigger(ContextMenus::RenameSection); });
        check(QStringLiteral("clear section"), [&] { trigger(ContextMenus::ClearSection); });
        check(QStringLiteral("delete section"), [&] { trigger(ContextMenus::DeleteSection); });
        BottomBar &bar = app().launcher().bottomBar();
        // The bottom bar's commands are reached by emitting its activated signal, as a click on
        // the bar would.
        check(QStringLiteral("add section"), [&] { emit bar.activated(BottomBar::AddSection); });
        check(QStringLiteral("section order"),
              [&] { emit bar.activated(BottomBar::SectionOrder); });
        check(
            QStringLiteral("category manager"), [&] { emit bar.activated(BottomBar::Categories); },
            [&](QWidget *manager) {
                // Clicking 新建 brings the manager into its new-category state, checked in place; a
                // click on the preview then opens the icon panel, waited for until it is visible,
                // and that state is checked too.
                QPushButton *add = buttonNamed(manager, QStringLiteral("新建"));
                QVERIFY(add);
                add->click();
                note(QStringLiteral("category manager, new"), *manager);
                auto *dialog = qobject_cast<CategoryManagerDialog *>(manager);
                QVERIFY(dialog);
                QTest::mouseClick(&dialog->preview(), Qt::LeftButton);
                QTRY_VERIFY(dialog->iconPanel().isVisible());
                note(QStringLiteral("category manager, icons"), *manager);
            });
        check(
            QStringLiteral("show/hide key"),
            [&] { app().desktopMenu().action(DesktopMenu::ShowHideKey)->trigger(); },
            [&](QWidget *dialog) {
                auto *box = dialog->findChild<QLineEdit *>();
                QVERIFY(box);
                // A long text that is not a hotkey is refused on Return, so the dialog's refusal
                // state is laid out and checked as well.
                box->setText(QStringLiteral("一个不是热键的很长很长的文字"));
                QTest::keyClick(box, Qt::Key_Return);
                note(QStringLiteral("show/hide key, refused"), *dialog);
            });
        check(QStringLiteral("notice"),
              [] { showNotice(QStringLiteral("这是一条提示：操作已经完成。")); });
        check(QStringLiteral("question"), [] {
            showNotice(QStringLiteral(
                           "确定要删除本栏目吗?\n栏目“常用软件”和其中的 27 个快捷方式将被删除。"),
                       {NoticeButtons::YesNo, NoticeIcon::Question});
        });
        // Each fault is printed on its own line before the single verification, so one run lists
        // every fault.
        for (const QString &fault : std::as_const(m_faults))
            qInfo().noquote() << fault;
        QVERIFY2(m_faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 faults, listed above").arg(m_faults.size())));
    }

    // Pairs with the start call in initTestCase.
    void cleanupTestCase() { stop(); }
};

QTEST_MAIN(DialogLayoutTest)
#include "dialog_layout_test.moc"
