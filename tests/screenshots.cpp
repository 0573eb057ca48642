// Writes a picture of every window, menu and dialog of the launcher into a folder, to be looked
// at by a person: the scale comes from QT_SCALE_FACTOR (CTest runs it at 1, 1.5 and 2), the
// folder from KANDRELO_SCREENSHOT_DIR (else "window-pictures" beside the program), one sub-folder
// per scale ("100", "150", "200"; "100-dark" and "200-dark" for the dark look, which
// KANDRELO_TEST_LOOK=dark asks for). Nothing is compared pixel by pixel; the test fails only when
// a window or dialog does not show up to be pictured.

#include "launcher_fixture.h"

#include "app/command_wiring.h"
#include "app/desktop_keys.h"
#include "app/desktop_menu.h"
#include "app/program_menu.h"
#include "app/qt_translation.h"
#include "app/skin_button.h"
#include "categories/category_manager_dialog.h"
#include "sections/view_settings_dialog.h"
#include "shortcuts/edit_shortcut_dialog.h"
#include "shortcuts/launch.h"
#include "shortcuts/picture_box.h"
#include "shortcuts/quick_locate_dialog.h"
#include "shortcuts/search_dialog.h"
#include "store/data_paths.h"
#include "view/context_menus.h"
#include "view/notice.h"
#include "view/shortcut_grid.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

QString shotFolder()
{
    QString base = qEnvironmentVariable("KANDRELO_SCREENSHOT_DIR");
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath() + QStringLiteral("/window-pictures");
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    const QString look = qEnvironmentVariable("KANDRELO_TEST_LOOK");
    // The scale becomes a rounded percentage and the look a suffix. For example,
    // QT_SCALE_FACTOR=1.5 with KANDRELO_TEST_LOOK=dark gives base + "/150-dark", and no scale and
    // no look give base + "/100".
    return base + u'/' + QString::number(qRound(scale * 100)) +
           (look.isEmpty() ? QString() : u'-' + look);
}

// Up to sixty shortcuts of the kinds a person keeps: installed applications (by their desktop
// entries and by their programs), folders, documents, web and mail addresses, desktop places.
QList<QStringList> realisticShortcuts()
{
    // Every record has nine fields. The address fills both the second and the third, the fourth is
    // "0", the next four are empty and the last holds the flag string "假".
    QList<QStringList> shortcuts;
    const auto add = [&](const QString &title, const QString &address) {
        shortcuts.append({title, address, address, QStringLiteral("0"), QString(), QString(), QString(), QString(),
                          QStringLiteral("假")});
    };
    QDir entries(QStringLiteral("/usr/share/applications"));
    // At most 24 desktop entries are taken, in name order. A missing folder yields an empty list
    // and adds nothing.
    for (const QString &name : entries.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name).mid(0, 24))
        add(QFileInfo(name).completeBaseName(), entries.filePath(name));
    for (const char *program : {"python3", "bash", "perl", "cmake", "xdotool", "gio", "ninja", "sh", "git", "make",
                                "gcc", "tar", "grep", "less", "top", "nano", "vim", "ssh", "curl", "wget",
                                "gdb", "htop", "xterm", "firefox", "gimp", "inkscape", "thunar", "nautilus"}) {
        // findExecutable returns an empty path for a program not on the search path. Such programs
        // are skipped, so the list differs from machine to machine.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            add(QString::fromLatin1(program), path);
    }
    // For "/" the file name is empty, so the fixed title is used instead. Every other folder gets
    // a trailing slash: "/usr/share/doc" becomes title "doc" and address "/usr/share/doc/", while
    // "/" stays as it is.
    for (const char *folder : {"/usr", "/tmp", "/etc", "/usr/share/doc", "/media", "/"})
        add(QFileInfo(QString::fromLatin1(folder)).fileName().isEmpty() ? QStringLiteral("根目录")
                                                                           : QFileInfo(QString::fromLatin1(folder)).fileName(),
            QString::fromLatin1(folder) + (QByteArray(folder) == "/" ? "" : "/"));
    add(QStringLiteral("主文件夹"), QDir::homePath() + u'/');
    // These files are added whether or not they exist on the machine.
    for (const char *file : {"/etc/hosts", "/etc/os-release", "/usr/share/common-licenses/GPL-3",
                             "/usr/share/pixmaps/debian-logo.png", "/etc/fstab", "/usr/include/stdio.h"})
        add(QFileInfo(QString::fromLatin1(file)).fileName(), QString::fromLatin1(file));
    add(QStringLiteral("百度"), QStringLiteral("https://www.baidu.com"));
    add(QStringLiteral("维基百科"), QStringLiteral("www.wikipedia.org"));
    add(QStringLiteral("写信"), QStringLiteral("mailto:someone@example.com"));
    add(QStringLiteral("我的电脑"), QStringLiteral("Explorer.exe /n,::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"));
    add(QStringLiteral("我的文档"), QStringLiteral("Explorer.exe /n,::{450D8FBA-AD25-11D0-98A8-0800361B1103}"));
    add(QStringLiteral("回收站"), QStringLiteral("Explorer.exe /n,::{645FF040-5081-101B-9F08-00AA002F954E}"));
    add(QStringLiteral("网络"), QStringLiteral("Explorer.exe /n,::{208D2C60-3AEA-1069-A2D7-08002B30309D}"));
    add(QStringLiteral("终端命令"), QStringLiteral("top -d 1"));
    // The list can reach 24 + 28 + 6 + 1 + 6 + 8 = 73 records. On a machine with many entries and
    // programs, the cut to 60 drops the fixed addresses added last.
    return shortcuts.mid(0, 60);
}

} // namespace

// m_folder is worked out once, when the object is built. m_missing gathers the names of modal
// windows that never appeared; it is only checked in cleanupTestCase, so one missing window does
// not stop the remaining pictures from being taken.
class Screenshots final : public QObject, public LauncherFixture
{
    Q_OBJECT

    QString m_folder = shotFolder();
    QStringList m_missing;

    void save(const QPixmap &picture, const QString &name)
    {
        // QVERIFY returns only from this helper. A failed save is recorded, but the calling test
        // goes on.
        QVERIFY2(!picture.isNull(), qPrintable(name));
        QVERIFY(picture.save(m_folder + u'/' + name + QStringLiteral(".png")));
    }
    void shoot(QWidget *widget, const QString &name)
    {
        QVERIFY(widget);
        // Waits until the window is exposed, then a short pause so its contents are painted before
        // grab.
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QTest::qWait(30);
        save(widget->grab(), name);
    }
    // Runs open, which shows a modal window; pictures it (and what inside shows from it), then
    // closes it.
    void shootModal(const QString &name, const std::function<void()> &open,
                    const std::function<void(QWidget *)> &inside = {})
    {
        // open() usually blocks inside the modal's own event loop, and the timer fires within that
        // loop. The handler finds the active modal, pictures it and closes it, which lets open()
        // return. The shot flag is needed because qWait inside the handler spins the event loop,
        // and the timer could otherwise enter the handler again.
        bool shot = false;
        QTimer poll;
        poll.setInterval(40);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (shot || !modal || !modal->isVisible())
                return;
            shot = true;
            poll.stop();
            QTest::qWait(300); // a file picker lists its folder on a thread of its own
            save(modal->grab(), name);
            if (inside)
                inside(modal);
            // A QDialog is rejected so that its exec ends; any other modal widget is simply
            // closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        open();
        // When open() returned without a picture, the window may still be on its way. After 300 ms
        // more with nothing shown, the name is recorded as missing rather than failing here.
        if (!shot) {
            QTest::qWait(300);
            if (!shot)
                m_missing << name;
        }
        poll.stop();
    }
    void shootMenu(QMenu *menu, const QString &name)
    {
        QVERIFY(menu);
        // A popup may become visible only after the event loop runs, so this polls up to QTRY's
        // default timeout.
        QTRY_VERIFY(menu->isVisible());
        shoot(menu, name);
        menu->close();
    }
    void shootTooltip(const QString &name)
    {
        // The tooltip is a top-level widget of the private class QTipLabel, so it is matched by
        // class name. When no tooltip is visible, nothing is saved and nothing fails.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible()) {
                shoot(w, name);
                return;
            }
        }
    }
    void trigger(ContextMenus::Entry entry) { app().launcher().menus().action(entry)->trigger(); }

private slots:
    void initTestCase()
    {
        // The folder must exist before the first save.
        QVERIFY(QDir().mkpath(m_folder));
        loadQtChineseTexts(); // as the program's start does
        // The setup runs on the data folder before the launcher starts. The realistic shortcuts go
        // into shortcutFile(1, 1), two more section records are added, and shortcutFile(1, 2) and
        // (1, 3) are created empty; (1, 3) then gets the first twelve shortcuts.
        start([](const DataPaths &paths) {
            storeTestLook(paths);
            appendRecords(paths.shortcutFile(1, 1), realisticShortcuts());
            appendRecords(paths.sectionFile(1),
                          {{QStringLiteral("空栏目"), QStringLiteral(">1"), QStringLiteral("真"), QString(), QString()},
                           {QStringLiteral("有背景的栏目"), QStringLiteral(">3"), QStringLiteral("真"),
                            QStringLiteral(">c:15134455"), QString()}});
            for (int m : {2, 3}) {
                RecordFileService files;
                QVERIFY(files.create(paths.shortcutFile(1, m), schema::shortcutFields()));
            }
            appendRecords(paths.shortcutFile(1, 3), realisticShortcuts().mid(0, 12));
        });
        // A fixed window size gives every scale's pictures the same layout.
        window().resize(360, 620);
        QTest::qWait(300);
    }

    void mainWindow()
    {
        // The grid is made in full before grabbing; icons still arriving in slices get the wait
        // below.
        app().launcher().grid().finishMaking();
        QTest::qWait(500); // the icons of the rows below come in slices
        shoot(&window(), QStringLiteral("main_window"));
        // Sections 2 and 3 are the ones prepared in initTestCase: one left empty and one with a
        // background field. Section 1 is shown again at the end so later tests start from it.
        app().launcher().showSection(2);
        shoot(&window(), QStringLiteral("main_window_empty_section"));
        app().launcher().showSection(3);
        QTest::qWait(300);
        shoot(&window(), QStringLiteral("main_window_section_background"));
        app().launcher().showSection(1);
        QTest::qWait(300);
    }

    void hoverAndTooltips()
    {
        auto *corner = canvases().bottomLeft;
        auto *edge = canvases().bottomEdge;
        BottomBar &bar = app().launcher().bottomBar();
        // The pointer goes over the Categories sprite, and the picture waits until the bar reports
        // that sprite as hovered.
        move(corner, spriteCentre(corner, bar.sprite(BottomBar::Categories)));
        QTRY_COMPARE(bar.hovered(), BottomBar::Categories);
        // A ToolTip help event is sent directly at the sprite's centre, so the tooltip is there
        // when shootTooltip looks for it.
        QHelpEvent help(QEvent::ToolTip, spriteCentre(corner, bar.sprite(BottomBar::Categories)),
                        corner->mapToGlobal(spriteCentre(corner, bar.sprite(BottomBar::Categories))));
        QApplication::sendEvent(corner, &help);
        shoot(&window(), QStringLiteral("bottom_bar_hover"));
        shootTooltip(QStringLiteral("bottom_bar_tooltip"));
        move(edge, spriteCentre(edge, bar.sprite(BottomBar::SectionOrder)));
        QTRY_COMPARE(bar.hovered(), BottomBar::SectionOrder);
        move(window().specialButton(), {8, 8});
        shoot(&window(), QStringLiteral("search_button_hover"));
        // The pointer ends over the grid, so no hover mark stays in the pictures that follow.
        move(canvases().grid, {10, 10});
    }

    void menus()
    {
        ContextMenus &menus = app().launcher().menus();
        menus.popupGeneral(window().mapToGlobal(QPoint(120, 200)), true);
        shootMenu(menus.generalMenu(), QStringLiteral("menu_general"));
        menus.popupShortcut(window().mapToGlobal(QPoint(120, 200)), QStringLiteral("/usr/bin/python3"));
        shootMenu(menus.shortcutMenu(), QStringLiteral("menu_shortcut"));
        app().programMenu().popupAboveCorner();
        QTest::qWait(100);
        // The program menu is found among the visible top-level menus. Every visible menu is saved
        // under the same name, so a later one overwrites an earlier one.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
                shootMenu(menu, QStringLiteral("menu_program"));
        }
    }

    void shortcutDialogs()
    {
        // The shortcut entries act on the selected shortcut: editing uses the first one, and the
        // later entries use the second.
        state().view.selectedShortcut = 1;
        shootModal(QStringLiteral("dialog_add_links"), [&] { trigger(ContextMenus::AddLinks); });
        shootModal(QStringLiteral("dialog_edit_shortcut"), [&] { trigger(ContextMenus::EditShortcut); },
                   [&](QWidget *modal) {
                       auto *edit = qobject_cast<EditShortcutDialog *>(modal);
                       QVERIFY(edit);
                       QTest::mouseClick(edit->systemBox(), Qt::LeftButton);
                       QTRY_VERIFY(edit->placesMenu() && edit->placesMenu()->isVisible());
                       shoot(edit->placesMenu(), QStringLiteral("dialog_edit_shortcut_places"));
                       edit->placesMenu()->close();
                   });
        state().view.selectedShortcut = 2;
        shootModal(QStringLiteral("dialog_move_to_position"), [&] { trigger(ContextMenus::MoveToPosition); });
        shootModal(QStringLiteral("dialog_sort"), [&] { trigger(ContextMenus::SortShortcuts); });
        shootModal(QStringLiteral("dialog_search"), [&] { app().commands().openSearch(); });
        shootModal(QStringLiteral("dialog_quick_locate"), [&] { trigger(ContextMenus::QuickLocate); });
        shootModal(QStringLiteral("dialog_dead_shortcuts"),
                   [&] { trigger(ContextMenus::CheckDeadShortcuts); });
        shootModal(QStringLiteral("dialog_show_hide_key"),
                   [&] { app().desktopMenu().action(DesktopMenu::ShowHideKey)->trigger(); });
        // The 300 ms wait in shootModal's handler gives the file pickers time to list their
        // folder.
        shootModal(QStringLiteral("picker_files"), [&] { trigger(ContextMenus::AddFiles); });
        shootModal(QStringLiteral("picker_folder"), [&] { trigger(ContextMenus::AddFolder); });
    }

    // Finding by pinyin: the settings, the marked rows of the search and quick locate's title.
    void pinyin()
    {
        // The options are set before the dialogs open and reset to {} at the end, so the tests
        // that follow see no pinyin settings.
        app().programMenu().setPinyinOptions(
            {true, FuzzyZZh | FuzzyNL | FuzzyEnEng, DoublePinyin::Xiaohe});
        shootModal(QStringLiteral("dialog_pinyin_settings"),
                   [&] { app().programMenu().action(ProgramMenu::PinyinSettings)->trigger(); });
        shootModal(
            QStringLiteral("dialog_search_pinyin"), [&] { app().commands().openSearch(); },
            [&](QWidget *modal) {
                auto *search = qobject_cast<SearchDialog *>(modal);
                QVERIFY(search);
                // The search runs through searchShortcuts directly, with the All scope, instead of
                // through the search button.
                search->keywordBox()->setText(QStringLiteral("wd"));
                search->scopeButton(SearchScope::All)->setChecked(true);
                search->searchShortcuts();
                QTest::qWait(100);
                save(search->grab(), QStringLiteral("dialog_search_pinyin_rows"));
            });
        shootModal(
            QStringLiteral("dialog_quick_locate_pinyin"),
            [&] { trigger(ContextMenus::QuickLocate); },
            [&](QWidget *modal) {
                auto *locate = qobject_cast<QuickLocateDialog *>(modal);
                QVERIFY(locate);
                locate->textBox()->setText(QStringLiteral("hsz"));
                QTest::qWait(800); // the title shows when typing pauses
                save(locate->grab(), QStringLiteral("dialog_quick_locate_pinyin_box"));
                shootTooltip(QStringLiteral("dialog_quick_locate_pinyin_tooltip"));
            });
        app().programMenu().setPinyinOptions({});
    }

    void sectionDialogs()
    {
        // The second picture shows the dialog after a backdrop colour has been chosen in it.
        shootModal(QStringLiteral("dialog_view_settings"), [&] { trigger(ContextMenus::SectionView); },
                   [&](QWidget *modal) {
                       auto *view = qobject_cast<ViewSettingsDialog *>(modal);
                       QVERIFY(view);
                       view->chooseBackdropColour(0xE6F0FA);
                       save(view->grab(), QStringLiteral("dialog_view_settings_colour"));
                   });
        shootModal(QStringLiteral("dialog_rename_section"), [&] { trigger(ContextMenus::RenameSection); });
        shootModal(QStringLiteral("notice_clear_section"), [&] { trigger(ContextMenus::ClearSection); });
        shootModal(QStringLiteral("notice_delete_section"), [&] { trigger(ContextMenus::DeleteSection); });
        BottomBar &bar = app().launcher().bottomBar();
        // Emitting activated does what a click on that bar sprite would do.
        shootModal(QStringLiteral("dialog_add_section"), [&] { emit bar.activated(BottomBar::AddSection); });
        shootModal(QStringLiteral("dialog_section_order"), [&] { emit bar.activated(BottomBar::SectionOrder); });
    }

    // This does not use shootModal because it takes three pictures with clicks between them. It
    // also fails right away through QTRY_VERIFY if the manager never shows. The shown flag keeps
    // the still-running timer from repeating the work.
    void categoryManager()
    {
        BottomBar &bar = app().launcher().bottomBar();
        bool shown = false;
        QTimer poll;
        poll.setInterval(40);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (shown || !modal || !modal->isVisible())
                return;
            shown = true;
            QTest::qWait(100);
            save(modal->grab(), QStringLiteral("dialog_category_manager"));
            if (auto *manager = qobject_cast<CategoryManagerDialog *>(modal)) {
                // Every push button labelled "新建" is clicked, and the picture then shows the
                // dialog in that state.
                for (QPushButton *b : manager->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("新建"))
                        b->click();
                save(modal->grab(), QStringLiteral("dialog_category_manager_new"));
                QTest::mouseClick(&manager->preview(), Qt::LeftButton);
                QTest::qWait(100);
                save(modal->grab(), QStringLiteral("dialog_category_manager_icons"));
            }
            static_cast<QDialog *>(modal)->reject();
        });
        poll.start();
        emit bar.activated(BottomBar::Categories);
        QTRY_VERIFY(shown);
    }

    void notices()
    {
        shootModal(QStringLiteral("notice_information"),
                   [] { showNotice(QStringLiteral("这是一条提示：操作已经完成。")); });
        shootModal(QStringLiteral("notice_question"), [] {
            showNotice(QStringLiteral("确定要删除这个栏目吗？"), {NoticeButtons::YesNo, NoticeIcon::Question});
        });
        shootModal(QStringLiteral("notice_warning"), [] {
            showNotice(QStringLiteral("打不开此文件,请检查此文件是否存在!!"), {NoticeButtons::Ok, NoticeIcon::Warning});
        });
        // The question before an untrusted launcher whose command is 100 kB long.
        QTemporaryDir dir;
        const QString entry = dir.filePath(QStringLiteral("很长的启动器.desktop"));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The Exec line carries a command of more than 100 × 1024 bytes, to picture how the
        // question copes with a very long command.
        file.write("[Desktop Entry]\nType=Application\nName=x\nExec=sh -c 'echo " +
                   QByteArray(100 * 1024, 'x') + "'\n");
        file.close();
        const CommandContext &c = app().commands().context();
        shootModal(
            QStringLiteral("notice_untrusted_launcher"),
            [&] { launchShortcut(c.shell, c.files, entry, QString(), false, 0); },
            [this](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                for (QAbstractButton *button : box->buttons())
                    if (box->buttonRole(button) == QMessageBox::ActionRole)
                        button->click();
                QTest::qWait(100);
                save(box->grab(), QStringLiteral("notice_untrusted_launcher_details"));
            });
        shootModal(QStringLiteral("notice_show_hide_key_taken"), [&] {
            // The signal is emitted as if Ctrl+Alt+Space were already taken, and the notice that
            // results is pictured.
            emit app().desktopKeys().showHideKeyTaken(
                QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space));
        });
    }

    void cleanupTestCase()
    {
        // This fails with the names of every modal window that never appeared, then stops the
        // launcher.
        QVERIFY2(m_missing.isEmpty(), qPrintable(QStringLiteral("not shown: ") + m_missing.join(u' ')));
        stop();
    }
};

QTEST_MAIN(Screenshots)
#include "screenshots.moc"
