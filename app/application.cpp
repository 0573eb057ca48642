#include "app/application.h"

#include "app/command_wiring.h"
#include "app/desktop_keys.h"
#include "app/desktop_menu.h"
#include "app/data_backup_commands.h"
#include "app/docking.h"
#include "app/first_frame.h"
#include "app/main_window.h"
#include "app/program_menu.h"
#include "app/skin_button.h"
#include "view/bottom_bar.h"
#include "view/look.h"
#include "view/notice.h"
#include "platform/desktop.h"
#include "platform/file_pickers.h"
#include "platform/fonts.h"
#include "platform/global_keys.h"
#include "platform/icon_provider.h"
#include "platform/local_drives.h"
#include "platform/picture_file.h"
#include "platform/shell.h"
#include "platform/pointer_gesture.h"
#include "platform/session.h"
#include "platform/session_entries.h"
#include "platform/tray.h"
#include "store/first_start.h"
#include "store/record_folder_check.h"
#include "store/settings.h"
#include "app/skin_button.h"
#include "shortcuts/launch.h"
#include "shortcuts/move_shortcut.h"
#include "shortcuts/shortcut_search.h"
#include "view/grid_mouse.h"
#include "view/launcher.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include <utility>

namespace {
constexpr int kLatestDesktopServicesMs = 1000;

// The launcher of the program folder: this program when it runs from there, else the folder's
// "kandrelo".
QString folderLauncher(const QString &appDir)
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    return self.absolutePath() == QFileInfo(appDir).absoluteFilePath() ? self.absoluteFilePath()
                                                                        : appDir + QStringLiteral("/kandrelo");
}
} // namespace

Application::Application(const QString &appDir) : Application(appDir, openRecordFiles(appDir, KeyKeeping::ThisKeyring))
{
}

Application::Application(const QString &appDir, std::unique_ptr<RecordFileService> files)
    : m_paths(appDir), m_files(std::move(files)), m_icons(platform::createIconProvider(m_paths.iconDir())),
      m_shell(platform::createShell()),
      m_desktop(platform::createDesktop(*m_shell)),
      m_pickers(platform::createFilePickers()),
      m_window(std::make_unique<MainWindow>()),
      m_launcher(std::make_unique<Launcher>(*m_files, m_paths, *m_icons, m_window->canvases(), *m_window)),
      m_docking(std::make_unique<Docking>(*m_window, *m_files, m_paths)),
      m_programMenu(std::make_unique<ProgramMenu>(*m_window, *m_files, m_paths, m_launcher->state())),
      m_sessionEntries(std::make_unique<platform::SessionEntries>(folderLauncher(appDir)))
{
    // The window may hide (slid away) while a dialog closes: only closing the window ends the
    // program.
    QApplication::setQuitOnLastWindowClosed(false);
    setMainNoticeOwner(m_window.get());
    // Another look (picked, or the desktop's switched while it is followed) shows at once.
    QObject::connect(&look::Notifier::instance(), &look::Notifier::changed, m_window.get(), [this] {
        m_window->showSkin();
        m_launcher->showLook();
        m_window->update();
    });
    m_files->setReporter([](const QString &message) { showNotice(message, {NoticeButtons::Ok, NoticeIcon::Warning}); });
    m_window->setLauncher(m_launcher.get());
    m_commands = std::make_unique<CommandWiring>(
        CommandContext{*m_files, m_paths, *m_launcher, *m_icons, *m_shell, *m_desktop, *m_pickers,
                       *m_window, [this] { return m_programMenu->alwaysOnTop(); },
                       [this] { return m_programMenu->pinyinOptions(); }},
        m_launcher->menus(), m_launcher->bottomBar());
    // Carrying the data: backup and restore from the program menu.
    QObject::connect(m_programMenu->action(ProgramMenu::BackupData), &QAction::triggered, m_window.get(),
                     [this] { backUpData(m_commands->context()); });
    QObject::connect(m_programMenu->action(ProgramMenu::RestoreData), &QAction::triggered, m_window.get(),
                     [this] { restoreData(m_commands->context()); });
    QObject::connect(&m_launcher->mouse(), &GridMouse::moveRequested, m_window.get(), [this](int to, int from) {
        moveShortcut(*m_files, m_launcher->shortcutFile(), m_launcher->state(), to, from);
        (void)m_files->flush();
    });
    QObject::connect(&m_launcher->mouse(), &GridMouse::launchRequested, m_window.get(), [this](int k) {
        const QString address = m_launcher->shortcutField(k, ShortcutAddress);
        const LaunchResult launched =
            launchShortcut(*m_shell, *m_files, address, m_launcher->shortcutFile(), true, k);
        if (launched.started)
            m_launcher->launchCounts().count(address, QDateTime::currentMSecsSinceEpoch());
        if (launched.minimiseAfter)
            m_window->minimiseButton()->click(); // as the minimise button does
    });
    // The pickers start where the last one of their kind ended, across starts too.
    const auto pickerSetting = [](platform::PickerKind kind) {
        return QString::fromUtf16(kind == platform::PickerKind::Backups    ? kBackupFolderSetting
                                  : kind == platform::PickerKind::Pictures ? kPictureFolderSetting
                                                                           : kPickerFolderSetting);
    };
    m_pickers->setFolderStore(
        [this, pickerSetting](platform::PickerKind kind) {
            return readNamedSetting(*m_files, m_paths, pickerSetting(kind));
        },
        [this, pickerSetting](platform::PickerKind kind, const QString &folder) {
            if (writeNamedSetting(*m_files, m_paths, pickerSetting(kind), folder))
                (void)m_files->flush();
        });
    m_window->setSizeSaver([this](QSize size) {
        if (writeSetting(*m_files, m_paths, int(Setting::WindowWidth), QString::number(size.width()))
            && writeSetting(*m_files, m_paths, int(Setting::WindowHeight), QString::number(size.height())))
            (void)m_files->flush();
    });

    QObject::connect(m_window.get(), &MainWindow::closing, m_window.get(), [this] { shutDown(); });
    QObject::connect(m_window->minimiseButton(), &QAbstractButton::clicked, m_docking.get(), &Docking::slideAway);
    QObject::connect(m_window->specialButton(), &QAbstractButton::clicked, m_commands.get(), &CommandWiring::openSearch);
    QObject::connect(m_programMenu.get(), &ProgramMenu::movingLockedChanged, m_docking.get(),
                     &Docking::setMovingLocked);

    // The launcher's place on the desktop: entries for the session and the applications menu,
    // keys that work anywhere.
    m_desktopKeys = std::make_unique<DesktopKeys>(*m_files, m_paths);
    QObject::connect(m_desktopKeys.get(), &DesktopKeys::showHidePressed, m_docking.get(),
                     [this] { m_docking->toggleShown(QCursor::pos()); });
    // Deleting, pasting or moving shortcuts changes which keys they hold.
    QObject::connect(m_commands.get(), &CommandWiring::commandFinished, m_desktopKeys.get(),
                     &DesktopKeys::refreshShortcutKeys);
    QObject::connect(m_desktopKeys.get(), &DesktopKeys::shortcutPressed, m_window.get(),
                     [this](ShortcutPlace place) { launchFromHotkey(place); });
    // Said after the event loop has the window: the keys come while it is being shown.
    QObject::connect(
        m_desktopKeys.get(), &DesktopKeys::showHideKeyTaken, m_window.get(),
        [this](QKeyCombination key) {
            QTimer::singleShot(0, m_window.get(), [this, key] {
                const QString text =
                    QStringLiteral(
                        "显示/隐藏热键 %1 "
                        "已被其他程序占用，现在按它不会显示或隐藏本程序的窗口。\n\n"
                        "要现在换一个热键吗？（以后也可以在程序菜单的“显示/隐藏热键...”里换。）")
                        .arg(hotkeyText(key));
                if (showNotice(text, {NoticeButtons::YesNo, NoticeIcon::Warning}) == NoticeYes)
                    m_desktopMenu->chooseShowHideKey();
            });
        });
    QObject::connect(m_desktopKeys.get(), &DesktopKeys::keysRefused, m_window.get(), [this] {
        QTimer::singleShot(0, m_window.get(), [] {
            showNotice(
                QStringLiteral(
                    "桌面没有允许本程序使用全局热键，显示/隐藏热键和快捷方式热键现在不起作用。\n\n"
                    "请在桌面的系统设置里（通常在“应用程序”或“隐私”下的“全局快捷键”）"
                    "允许 Kandrelo 使用全局快捷键，然后退出并重新启动本程序。"),
                {NoticeButtons::Ok, NoticeIcon::Warning});
        });
    });
    m_desktopMenu = std::make_unique<DesktopMenu>(
        *m_programMenu, *m_window, *m_files, m_paths, *m_desktopKeys, *m_sessionEntries,
        [this] { return platform::readPictures(m_paths.shippedIcon(QStringLiteral("kandrelo"))); });
    QObject::connect(m_commands.get(), &CommandWiring::shortcutSaved, m_desktopMenu.get(), [this](int k) {
        const LauncherState &state = m_launcher->state();
        m_desktopMenu->shortcutSaved({state.selection.currentCategory, state.selection.currentSection, k});
    });
    // The tray's menu: showing and hiding, then the program menu's own entries, the same
    // actions with the same ticks.
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->addAction(QStringLiteral("显示/隐藏"), m_docking.get(),
                          [this] { m_docking->toggleShown(QCursor::pos()); });
    m_trayMenu->addSeparator();
    QObject::connect(m_trayMenu.get(), &QMenu::aboutToShow, m_trayMenu.get(), [this] {
        // The program menu's entries as they are now (the desktop entries are added later).
        const QList<QAction *> shown = m_trayMenu->actions();
        for (QAction *a : shown.mid(2))
            m_trayMenu->removeAction(a);
        m_trayMenu->addActions(m_programMenu->menu()->actions());
        m_desktopMenu->updateTicks();
    });
    QObject::connect(&m_launcher->bottomBar(), &BottomBar::activated, m_programMenu.get(),
                     [this](BottomBar::Button button) {
                         if (button == BottomBar::ProgramMenu)
                             m_programMenu->popupAboveCorner();
                     });
}

std::unique_ptr<RecordFileService> Application::openRecordFiles(const QString &appDir, KeyKeeping keeping)
{
    return std::make_unique<RecordFileService>(configuredRecordPassword(), DataPaths(appDir).categoryFile(), keeping);
}

Application::~Application()
{
    shutDown();
}

void Application::shutDown()
{
    if (std::exchange(m_shutDown, true))
        return;
    (void)m_files->flushAll();
    m_gesture.reset();
    m_tray.reset();
    QCoreApplication::quit();
}

void Application::bringToFront()
{
    m_docking->restoreFromTray();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

int Application::run()
{
    // Everything is placed and laid out before the window is mapped, so it appears at its
    // stored place and size with its content, instead of at the corner and then jumping.
    if (const auto failure = prepareWindow()) {
        showNotice(*failure, {NoticeButtons::Ok, NoticeIcon::Error});
        return 1;
    }
    showWindow();
    return QApplication::exec();
}

void Application::showWindow()
{
    m_window->show();
    m_firstFrame = std::make_unique<FirstFrame>(*m_window, [] { return true; }, [this] { addDesktopServices(); });
    // A window that is never drawn (placed wholly off the screen) still gets its tray icon.
    QTimer::singleShot(kLatestDesktopServicesMs, m_window.get(), [this] { addDesktopServices(); });
}

std::optional<QString> Application::createWindow()
{
    if (auto failure = prepareWindow())
        return failure;
    addDesktopServices();
    return std::nullopt;
}

std::optional<QString> Application::prepareWindow()
{
    // Begun here, not sooner: where no bus is running, the connection tries to start one in a
    // child process, and the fork holds up the building of the widgets above.
    if (!m_desktopBus.valid())
        m_desktopBus = platform::connectToDesktopBus();
    if (auto failure = prepareDataStore())
        return failure;
    m_window->layoutMainWindow(false);
    m_docking->updateEdgeWatch();
    m_window->setReady();
    return std::nullopt;
}

void Application::addDesktopServices()
{
    if (m_shutDown || m_tray)
        return;
    // The icon is no part of the first frame: the window's and the tray's come with the tray.
    QList<QImage> pictures = platform::readPictures(m_paths.shippedIcon(QStringLiteral("kandrelo")));
    if (pictures.isEmpty())
        pictures = platform::readPictures(m_paths.shippedIcon(QStringLiteral("菜单")));
    QIcon icon;
    for (const QImage &picture : std::as_const(pictures))
        icon.addPixmap(QPixmap::fromImage(picture));
    m_window->setWindowIcon(icon);
    m_tray = std::make_unique<platform::TrayIcon>(icon, QStringLiteral("Kandrelo"));
    m_docking->setTrayIcon(m_tray.get());
    m_tray->setMenu(m_trayMenu.get());
    QObject::connect(m_tray.get(), &platform::TrayIcon::clicked, m_docking.get(),
                     [this] { m_docking->toggleShown(QCursor::pos()); });

    m_gesture = platform::createPointerGesture();
    m_docking->setPointerGesture(m_gesture.get());

    // Keys that work anywhere on the desktop.
    platform::createGlobalKeys(m_desktopKeys.get(),
                               [this](std::unique_ptr<platform::GlobalKeys> keys) {
                                   m_desktopKeys->setGlobalKeys(std::move(keys));
                               });
    platform::trimWorkingSet();
}

void Application::launchFromHotkey(const ShortcutPlace &place)
{
    const QString file = m_paths.shortcutFile(place.category, place.section);
    if (!openExisting(*m_files, file) || !m_files->goTo(place.record))
        return;
    const QString address = m_files->readField(ShortcutAddress);
    const LaunchResult launched =
        launchShortcut(*m_shell, *m_files, address, file, true, place.record);
    if (launched.started)
        m_launcher->launchCounts().count(address, QDateTime::currentMSecsSinceEpoch());
    if (launched.minimiseAfter && m_docking->phase() == Docking::Phase::Shown &&
        m_window->isVisible())
        m_window->minimiseButton()->click(); // as the minimise button does
}

std::optional<QString> Application::prepareDataStore()
{
    FirstStartFacts facts;
    if (!QFileInfo::exists(m_paths.categoryFile()))
        facts.localDrives = platform::localDrives();
    // Files that cannot be read are told in one message once the data is loaded: with a wrong
    // record password every file fails, and one notice per file would say nothing of why.
    m_files->holdOpenFailures();
    if (auto failure = prepareRecordFiles(*m_files, m_paths, facts)) {
        m_files->endHold();
        return failure;
    }
    // Here, once the record key's work memory is freed, and before the first text is measured.
    platform::loadFontConfiguration();
    const StoredSettings settings = readSettings(*m_files, m_paths);
    look::apply(look::choiceFromText(
        readNamedSetting(*m_files, m_paths, QString::fromUtf16(kLookSetting))));
    m_window->applySettings(settings);
    m_programMenu->applySettings(settings);
    m_desktopMenu->applySettings(settings);
    m_docking->setMovingLocked(settings.movingLocked);
    m_launcher->loadAll(settings);
    // Copies of data files a sync tool left are told once, with the file in use; they are never
    // read.
    if (const QString copies = syncCopiesNotice(otherRecordLikeFiles(m_paths.dataDir())); !copies.isEmpty())
        QTimer::singleShot(0, m_window.get(),
                           [copies] { showNotice(copies, {NoticeButtons::Ok, NoticeIcon::Information}); });
    if (m_files->endHold()) {
        const RecordFolderCheck check = checkRecordFolder(m_paths.dataDir(), configuredRecordPassword());
        for (const RecordFolderCheck::Unreadable &file : check.unreadable)
            m_files->treatAsReported(m_paths.dataDir() + u'/' + file.name);
        // Shown once the event loop runs, over the window that is mapped by then.
        if (const QString notice = unreadableFilesNotice(check); !notice.isEmpty())
            QTimer::singleShot(0, m_window.get(),
                               [notice] { showNotice(notice, {NoticeButtons::Ok, NoticeIcon::Warning}); });
    }
    return std::nullopt;
}
