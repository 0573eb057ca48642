#include "program_folder.h"
#include "app/application.h"
#include "app/desktop_keys.h"
#include "app/desktop_menu.h"
#include "app/docking.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "platform/session_entries.h"
#include "store/settings.h"
#include "app/show_hide_key_dialog.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/hotkey_box.h"
#include "view/context_menus.h"
#include "view/launcher.h"
#include <QPushButton>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The test stands in for the desktop's notification area and for another program holding a
// key, so Xlib comes last.
#include <X11/Xlib.h>

namespace {
// Real key presses through the X server's XTEST extension.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
bool press(const QString &keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

int linesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

int s_grabError = 0;
// Whether some client holds key code with the modifiers on the root window: another grab of
// it is refused. Asked from outside, as another program would find it.
bool heldByAClient(Display *display, KeyCode code, unsigned modifiers)
{
    s_grabError = 0;
    const auto before = XSetErrorHandler([](Display *, XErrorEvent *error) {
        s_grabError = error->error_code;
        return 0;
    });
    const Window root = DefaultRootWindow(display);
    XGrabKey(display, code, modifiers, root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(before);
    if (s_grabError == BadAccess)
        return true;
    XUngrabKey(display, code, modifiers, root);
    XSync(display, False);
    return false;
}
} // namespace

// The launcher on a bare X server (no window manager) with real key presses: the show/hide key,
// the shortcuts' hotkeys, a key another program holds, and the desktop entries of the menu.
class DesktopKeysX11Test final : public QObject
{
    Q_OBJECT

private:
    Display *m_other = nullptr; // the tray, and another program
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Application> m_app;

    MainWindow &window() { return m_app->window(); }
    Docking &docking() { return m_app->docking(); }
    QAction *entry(DesktopMenu::Entry e) { return m_app->desktopMenu().action(e); }

    // A shortcut at the end of the first section that appends a line to a file when it runs.
    QString addCountingShortcut(const QString &hotkey)
    {
        const QString script = m_dir->path() + QStringLiteral("/count.sh");
        const QString counted = m_dir->path() + QStringLiteral("/count.txt");
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\necho ran >> \"$(dirname \"$0\")/count.txt\"\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        RecordFileService &files = m_app->files();
        const QString section = m_app->paths().shortcutFile(1, 1);
        files.makeCurrent(section);
        files.append({QStringLiteral("计数"), script, QString(), QStringLiteral("0"), QString(), hotkey});
        (void)files.flush();
        return counted;
    }

    void addShortcut(const QString &title, const QString &hotkey)
    {
        RecordFileService &files = m_app->files();
        files.makeCurrent(m_app->paths().shortcutFile(1, 1));
        files.append({title, QStringLiteral("/bin/true"), QString(), QStringLiteral("0"), QString(), hotkey});
        (void)files.flush();
    }

    // Runs action and returns the text of the notice it shows: the first message box that comes
    // up, however long a dialog before it stays open.
    static QString nextNotice(const std::function<void()> &action)
    {
        QString said;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&said, &watch] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                said = box->text();
                watch.stop();
                box->accept();
            }
        });
        watch.start(20);
        action();
        [&said] { QTRY_VERIFY(!said.isEmpty()); }();
        return said;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        m_other = XOpenDisplay(nullptr);
        QVERIFY(m_other);
        const Window host = XCreateSimpleWindow(m_other, DefaultRootWindow(m_other), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_other, XInternAtom(m_other, "_NET_SYSTEM_TRAY_S0", False), host, CurrentTime);
        XSync(m_other, False);
    }
    void cleanupTestCase()
    {
        if (m_other)
            XCloseDisplay(m_other);
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        copyShippedIcons(m_dir->path());
        m_app = std::make_unique<Application>(m_dir->path());
        window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QVERIFY(m_app->desktopKeys().isAvailable());
    }
    void cleanup()
    {
        m_app.reset();
        m_dir.reset();
    }

    // Ctrl+Alt+Space, the key of a first start, brings a slid-away window back at its place
    // and sends it away again; Num Lock and Caps Lock do not change the key.
    void theShowHideKeyBringsTheWindowBackAndSendsItAway()
    {
        QCOMPARE(storedSetting(m_dir->path(), Setting::ShowHideHotkey), QStringLiteral("Ctrl+Alt+Space"));
        docking().slideAway();
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);

        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);
        QVERIFY(window().isVisible());
        QCOMPARE(window().pos(), QPoint(50, 50));
        QTRY_VERIFY(window().isActiveWindow());

        QVERIFY(press(QStringLiteral("Num_Lock")));
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        QVERIFY(!window().isVisible());
        QVERIFY(press(QStringLiteral("Num_Lock")));

        QVERIFY(press(QStringLiteral("Caps_Lock")));
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QVERIFY(press(QStringLiteral("Caps_Lock")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);
    }

    // A window hidden at an edge comes out under the pointer.
    void theShowHideKeyBringsADockedWindowToThePointer()
    {
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("600")}));
        window().move(0, 200);
        QTRY_VERIFY(docking().isHiddenAtEdge());
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QTRY_VERIFY(window().geometry().contains(QPoint(900, 600)));
        QVERIFY(!docking().isHiddenAtEdge());
    }

    // A key another program holds is refused, plainly, and the key held before stays.
    void aKeyAnotherProgramHoldsIsRefused()
    {
        const KeyCode k = XKeysymToKeycode(m_other, XStringToKeysym("k"));
        XGrabKey(m_other, k, ControlMask | Mod1Mask, DefaultRootWindow(m_other), True, GrabModeAsync, GrabModeAsync);
        XSync(m_other, False);
        DesktopKeys &keys = m_app->desktopKeys();
        QCOMPARE(keys.setShowHideKey(QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_K)),
                 platform::GlobalKeys::Grab::Taken);
        XUngrabKey(m_other, k, ControlMask | Mod1Mask, DefaultRootWindow(m_other));
        XSync(m_other, False);
        QCOMPARE(keys.showHideKey(), QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space));
        docking().slideAway();
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);

        // Once free, the key is taken and works; the one before is let go.
        QCOMPARE(keys.setShowHideKey(QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_K)),
                 platform::GlobalKeys::Grab::Held);
        QTRY_VERIFY(window().isActiveWindow());
        QVERIFY(press(QStringLiteral("ctrl+alt+k")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        // The key let go does nothing: a shortcut's key pressed after it is answered, and
        // nothing before it.
        addShortcut(QStringLiteral("标记"), QStringLiteral("Ctrl+Alt+M"));
        entry(DesktopMenu::ShortcutHotkeys)->trigger();
        QSignalSpy shown(&keys, &DesktopKeys::showHidePressed);
        QSignalSpy marked(&keys, &DesktopKeys::shortcutPressed);
        QVERIFY(press(QStringLiteral("ctrl+alt+space")));
        QVERIFY(press(QStringLiteral("ctrl+alt+m")));
        QTRY_COMPARE(marked.size(), 1);
        QVERIFY(shown.isEmpty());
        QCOMPARE(docking().phase(), Docking::Phase::SlidAway);
    }

    // The stored show/hide key held by another program when the launcher starts: said once,
    // naming the key; 是 opens the dialog, where another key is taken and stored.
    void aShowHideKeyHeldAtStartIsSaidOnce()
    {
        m_app.reset();
        const KeyCode space = XKeysymToKeycode(m_other, XStringToKeysym("space"));
        XGrabKey(m_other, space, ControlMask | Mod1Mask, DefaultRootWindow(m_other), True,
                 GrabModeAsync, GrabModeAsync);
        XSync(m_other, False);
        const auto release = qScopeGuard([&] {
            XUngrabKey(m_other, space, ControlMask | Mod1Mask, DefaultRootWindow(m_other));
            XSync(m_other, False);
        });
        QStringList notices;
        bool dialogShown = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                notices << box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            } else if (auto *dialog = qobject_cast<ShowHideKeyDialog *>(modal);
                       dialog && !dialogShown) {
                dialogShown = true;
                QCOMPARE(dialog->keyBox()->text(), QStringLiteral("Ctrl+Alt+Space"));
                dialog->recordButton()->click();
                QTest::keyClick(dialog->keyBox(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
                dialog->confirmButton()->click();
            }
        });
        poll.start(20);
        m_app = std::make_unique<Application>(m_dir->path());
        QSignalSpy taken(&m_app->desktopKeys(), &DesktopKeys::showHideKeyTaken);
        window().show();
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QTRY_VERIFY(dialogShown);
        QTRY_COMPARE(storedSetting(m_dir->path(), Setting::ShowHideHotkey),
                     QStringLiteral("Ctrl+Alt+K"));
        // The start has handed out its keys (the notice came of it), and said so once.
        QCOMPARE(taken.size(), 1);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(u"Ctrl+Alt+Space") && notices[0].contains(u"已被其他程序占用"),
                 qPrintable(notices[0]));
        QCOMPARE(m_app->desktopKeys().showHideKey(),
                 QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_K));
    }

    // The dialog of the program menu says plainly that another program holds a key, and stores
    // the one it can take.
    void theDialogStoresANewShowHideKey()
    {
        const KeyCode j = XKeysymToKeycode(m_other, XStringToKeysym("j"));
        XGrabKey(m_other, j, ControlMask | Mod1Mask, DefaultRootWindow(m_other), True, GrabModeAsync, GrabModeAsync);
        XSync(m_other, False);
        const auto release = qScopeGuard([&] {
            XUngrabKey(m_other, j, ControlMask | Mod1Mask, DefaultRootWindow(m_other));
            XSync(m_other, False);
        });
        QString refused;
        QTimer::singleShot(50, [&refused] {
            auto *dialog = qobject_cast<ShowHideKeyDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->keyBox()->text(), QStringLiteral("Ctrl+Alt+Space"));
            dialog->keyBox()->setText(QStringLiteral("Ctrl+Alt+J"));
            dialog->confirmButton()->click();
            QVERIFY(dialog->isVisible());
            refused = dialog->message()->text();
            dialog->recordButton()->click();
            QTest::keyClick(dialog->keyBox(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
            dialog->confirmButton()->click();
        });
        entry(DesktopMenu::ShowHideKey)->trigger();
        QCOMPARE(refused, QStringLiteral("Ctrl+Alt+J 已被其他程序占用，请换一个热键。"));
        QCOMPARE(storedSetting(m_dir->path(), Setting::ShowHideHotkey), QStringLiteral("Ctrl+Alt+K"));
        docking().slideAway();
        QTRY_COMPARE(docking().phase(), Docking::Phase::SlidAway);
        QVERIFY(press(QStringLiteral("ctrl+alt+k")));
        QTRY_COMPARE(docking().phase(), Docking::Phase::Shown);
    }

    // A shortcut whose hotkey text is Ctrl+Alt+N starts by that key once "启用快捷方式热键" is
    // ticked, once a press, and not before; unticked, the key is let go.
    void aShortcutStartsByItsHotkeyOnceTheEntryIsTicked()
    {
        const QString counted = addCountingShortcut(QStringLiteral("Ctrl+Alt+N"));
        DesktopKeys &keys = m_app->desktopKeys();
        QSignalSpy started(&keys, &DesktopKeys::shortcutPressed);
        // The show/hide key pressed after another is answered after it: then the other did
        // all it was to do.
        QSignalSpy shown(&keys, &DesktopKeys::showHidePressed);
        const auto pressThenShowHide = [&shown](const QString &key) {
            const qsizetype before = shown.size();
            QVERIFY(press(key));
            QVERIFY(press(QStringLiteral("ctrl+alt+space")));
            QTRY_COMPARE(shown.size(), before + 1);
        };
        QVERIFY(!entry(DesktopMenu::ShortcutHotkeys)->isChecked());
        pressThenShowHide(QStringLiteral("ctrl+alt+n"));
        QVERIFY(started.isEmpty());
        QCOMPARE(linesOf(counted), 0);

        entry(DesktopMenu::ShortcutHotkeys)->trigger();
        QVERIFY(entry(DesktopMenu::ShortcutHotkeys)->isChecked());
        QCOMPARE(storedSetting(m_dir->path(), Setting::ShortcutHotkeys), QStringLiteral("真"));
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+n")}));
        QTest::qWait(700); // held down long enough for the key to repeat
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+n")}));
        pressThenShowHide(QStringLiteral("ctrl+alt+n"));
        QCOMPARE(started.size(), 2); // once for the key held down, once for the press
        QTRY_COMPARE(linesOf(counted), 2);

        entry(DesktopMenu::ShortcutHotkeys)->trigger();
        pressThenShowHide(QStringLiteral("ctrl+alt+n"));
        QCOMPARE(started.size(), 2);
        QCOMPARE(linesOf(counted), 2);
    }

    // The show/hide key given the key a shortcut held takes it from the shortcut, whose key is
    // then no longer listed as held.
    void theShowHideKeyTakesAShortcutsKey()
    {
        addCountingShortcut(QStringLiteral("Ctrl+Alt+N"));
        entry(DesktopMenu::ShortcutHotkeys)->trigger();
        DesktopKeys &keys = m_app->desktopKeys();
        QCOMPARE(keys.shortcutKeys().size(), 1);
        QCOMPARE(keys.setShowHideKey(QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_N)),
                 platform::GlobalKeys::Grab::Held);
        QVERIFY(keys.shortcutKeys().isEmpty());
        QSignalSpy shown(&keys, &DesktopKeys::showHidePressed);
        QSignalSpy started(&keys, &DesktopKeys::shortcutPressed);
        QVERIFY(press(QStringLiteral("ctrl+alt+n")));
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(started.isEmpty());
    }

    // A change of the keyboard's mapping moves keys and modifiers: the keys are held again
    // where they now are, with the modifiers as now mapped, and let go where they were.
    void theKeysFollowAChangeOfTheKeyboardMapping()
    {
        DesktopKeys &keys = m_app->desktopKeys();
        QCOMPARE(keys.setShowHideKey(QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Q)),
                 platform::GlobalKeys::Grab::Held);
        const KeyCode q = XKeysymToKeycode(m_other, XStringToKeysym("q"));
        const KeyCode a = XKeysymToKeycode(m_other, XStringToKeysym("a"));
        QVERIFY(q != 0 && a != 0);
        QVERIFY(heldByAClient(m_other, q, ControlMask | Mod1Mask));

        // Q and A change places, as on a French keyboard, and Alt moves from Mod1 to Mod3.
        int perCode = 0;
        KeySym *qSyms = XGetKeyboardMapping(m_other, q, 1, &perCode);
        const QList<KeySym> qBefore(qSyms, qSyms + perCode);
        XFree(qSyms);
        KeySym *aSyms = XGetKeyboardMapping(m_other, a, 1, &perCode);
        const QList<KeySym> aBefore(aSyms, aSyms + perCode);
        XFree(aSyms);
        XModifierKeymap *modifiers = XGetModifierMapping(m_other);
        const auto restore = qScopeGuard([&] {
            XChangeKeyboardMapping(m_other, q, perCode, const_cast<KeySym *>(qBefore.data()), 1);
            XChangeKeyboardMapping(m_other, a, perCode, const_cast<KeySym *>(aBefore.data()), 1);
            XSetModifierMapping(m_other, modifiers);
            XFreeModifiermap(modifiers);
            XSync(m_other, False);
        });
        XChangeKeyboardMapping(m_other, q, perCode, const_cast<KeySym *>(aBefore.data()), 1);
        XChangeKeyboardMapping(m_other, a, perCode, const_cast<KeySym *>(qBefore.data()), 1);
        XModifierKeymap *moved = XGetModifierMapping(m_other);
        const int per = moved->max_keypermod;
        for (int i = 0; i < per; ++i)
            std::swap(moved->modifiermap[Mod1MapIndex * per + i],
                      moved->modifiermap[Mod3MapIndex * per + i]);
        QCOMPARE(XSetModifierMapping(m_other, moved), MappingSuccess);
        XFreeModifiermap(moved);
        XSync(m_other, False);

        QTRY_VERIFY(heldByAClient(m_other, a, ControlMask | Mod3Mask));
        QVERIFY(!heldByAClient(m_other, q, ControlMask | Mod1Mask));
        QSignalSpy shown(&keys, &DesktopKeys::showHidePressed);
        QVERIFY(press(QStringLiteral("ctrl+alt+q")));
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(keys.showHideKey(), QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Q));
    }

    // Ticking lists in one notice the texts that are no keys, the repeated keys and the keys
    // another program holds; saving a shortcut in the edit dialog tells what concerns it.
    void unusableHotkeysAreListedInOneNotice()
    {
        addCountingShortcut(QStringLiteral("Ctrl+Alt+N"));
        addShortcut(QStringLiteral("计划"), QStringLiteral("每天 9:00"));
        addShortcut(QStringLiteral("又一个"), QStringLiteral("ctrl+alt+n"));
        addShortcut(QStringLiteral("被占"), QStringLiteral("Ctrl+Alt+J"));
        const KeyCode j = XKeysymToKeycode(m_other, XStringToKeysym("j"));
        XGrabKey(m_other, j, ControlMask | Mod1Mask, DefaultRootWindow(m_other), True, GrabModeAsync, GrabModeAsync);
        XSync(m_other, False);
        const auto release = qScopeGuard([&] {
            XUngrabKey(m_other, j, ControlMask | Mod1Mask, DefaultRootWindow(m_other));
            XSync(m_other, False);
        });

        const QString notice = nextNotice([&] { entry(DesktopMenu::ShortcutHotkeys)->trigger(); });
        QCOMPARE(notice, QStringLiteral("以下快捷方式的热键没有启用：\n"
                                        "「计划」 每天 9:00：不是可用的热键（需含 Ctrl、Alt 或 Win 键，如 Ctrl+Alt+N）\n"
                                        "「又一个」 ctrl+alt+n：与「计数」的热键重复\n"
                                        "「被占」 Ctrl+Alt+J：已被其他程序占用"));

        // The fifth shortcut, "计划", is given the key the fourth has.
        m_app->launcher().state().view.selectedShortcut = 5;
        const QString saved = nextNotice([&] {
            QTimer::singleShot(50, [] {
                auto *dialog = qobject_cast<EditShortcutDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->hotkeyBox()->setText(QStringLiteral("Ctrl+Alt+N"));
                dialog->confirmButton()->click();
            });
            m_app->launcher().menus().action(ContextMenus::EditShortcut)->trigger();
        });
        QCOMPARE(saved, QStringLiteral("以下快捷方式的热键没有启用：\n"
                                       "「计划」 Ctrl+Alt+N：与「计数」的热键重复"));
    }

    // A shortcut deleted from the menu lets its key go; one pasted with a key takes it.
    void deletingAndPastingShortcutsChangesTheKeysHeld()
    {
        addCountingShortcut(QStringLiteral("Ctrl+Alt+N"));
        entry(DesktopMenu::ShortcutHotkeys)->trigger();
        DesktopKeys &keys = m_app->desktopKeys();
        QCOMPARE(keys.shortcutKeys().size(), 1);
        ContextMenus &menus = m_app->launcher().menus();
        m_app->launcher().loadShortcuts(); // the grid shows the shortcut added to the file
        const auto shown = [this] { return int(m_app->launcher().state().shortcutIconSprites.size()); };
        const int counting = shown();

        m_app->launcher().state().view.selectedShortcut = counting;
        QVERIFY(menus.run(ContextMenus::Cut));
        QVERIFY(keys.shortcutKeys().isEmpty());
        QVERIFY(menus.run(ContextMenus::Paste));
        QCOMPARE(keys.shortcutKeys().size(), 1);

        m_app->launcher().state().view.selectedShortcut = keys.shortcutKeys().constFirst().place.record;
        QTimer::singleShot(100, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        QVERIFY(menus.run(ContextMenus::Delete));
        QCOMPARE(shown(), counting - 1);
        QVERIFY(keys.shortcutKeys().isEmpty());
    }

    // The next start takes the keys as stored.
    void theKeysComeBackWithTheNextStart()
    {
        const QString counted = addCountingShortcut(QStringLiteral("Ctrl+Alt+N"));
        entry(DesktopMenu::ShortcutHotkeys)->trigger();
        m_app.reset();
        m_app = std::make_unique<Application>(m_dir->path());
        QCOMPARE(m_app->createWindow(), std::nullopt);
        QVERIFY(entry(DesktopMenu::ShortcutHotkeys)->isChecked());
        QVERIFY(press(QStringLiteral("ctrl+alt+n")));
        QTRY_COMPARE(linesOf(counted), 1);
    }

    // "开机自动启动" and "添加到应用程序菜单" write this folder's entries and remove them.
    void theMenuEntriesWriteAndRemoveTheDesktopEntries()
    {
        const platform::SessionEntries &entries = m_app->sessionEntries();
        const QString autostart = m_home.path() + QStringLiteral("/config/autostart/") + entries.entryName() +
                                  QStringLiteral(".desktop");
        QCOMPARE(entries.autostartFile(), autostart);
        QVERIFY(!entry(DesktopMenu::StartWithSession)->isChecked());
        entry(DesktopMenu::StartWithSession)->trigger();
        QVERIFY(entry(DesktopMenu::StartWithSession)->isChecked());
        QFile file(autostart);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nExec=") + m_dir->path() + QStringLiteral("/kandrelo\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\nTryExec=") + m_dir->path() + QStringLiteral("/kandrelo\n")));
        entry(DesktopMenu::StartWithSession)->trigger();
        QVERIFY(!QFile::exists(autostart));
        QVERIFY(!entry(DesktopMenu::StartWithSession)->isChecked());

        entry(DesktopMenu::ApplicationsMenu)->trigger();
        QVERIFY(QFile::exists(entries.menuFile()));
        QCOMPARE(QImage(entries.iconFile(32)).size(), QSize(32, 32));
        // Removed by hand: the tick follows when the menu opens.
        QFile::remove(entries.menuFile());
        m_app->programMenu().menu()->popup({100, 100});
        QVERIFY(!entry(DesktopMenu::ApplicationsMenu)->isChecked());
        m_app->programMenu().menu()->hide();
    }
};

QTEST_MAIN(DesktopKeysX11Test)
#include "desktop_keys_x11_test.moc"
