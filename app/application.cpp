#include "app/application.h"

#include "app/main_window.h"
#include "view/notice.h"
#include "platform/icon_provider.h"
#include "platform/local_drives.h"
#include "platform/shell.h"
#include "platform/session.h"
#include "platform/tray.h"
#include "store/first_start.h"
#include "store/settings.h"
#include "app/skin_button.h"
#include "shortcuts/launch.h"
#include "shortcuts/move_shortcut.h"
#include "view/grid_mouse.h"
#include "view/launcher.h"

#include <QApplication>
#include <QFileInfo>

Application::Application(const QString &appDir)
    : m_paths(appDir), m_icons(platform::createIconProvider(m_paths.iconDir())), m_shell(platform::createShell()),
      m_window(std::make_unique<MainWindow>()),
      m_launcher(std::make_unique<Launcher>(m_files, m_paths, *m_icons, m_window->canvases(), *m_window))
{
    m_files.setReporter([](const QString &message) { showNotice(message, {NoticeButtons::Ok, NoticeIcon::Warning}); });
    m_window->setLauncher(m_launcher.get());
    QObject::connect(&m_launcher->mouse(), &GridMouse::moveRequested, m_window.get(), [this](int to, int from) {
        moveShortcut(m_files, m_launcher->shortcutFile(), m_launcher->state(), to, from);
        (void)m_files.flush();
    });
    QObject::connect(&m_launcher->mouse(), &GridMouse::launchRequested, m_window.get(), [this](int k) {
        const QString address = m_launcher->shortcutField(k, ShortcutAddress);
        if (launchShortcut(*m_shell, m_files, address, m_launcher->shortcutFile(), true, k).minimiseAfter)
            m_window->minimiseButton()->click(); // as the minimise button does
    });
    m_window->setSizeSaver([this](QSize size) {
        if (writeSetting(m_files, m_paths, int(Setting::WindowWidth), QString::number(size.width()))
            && writeSetting(m_files, m_paths, int(Setting::WindowHeight), QString::number(size.height())))
            (void)m_files.flush();
    });
}

Application::~Application()
{
    (void)m_files.flushAll();
}

int Application::run()
{
    m_window->show();
    if (const auto failure = createWindow()) {
        showNotice(*failure, {NoticeButtons::Ok, NoticeIcon::Error});
        return 1;
    }
    const int code = QApplication::exec();
    (void)m_files.flushAll();
    return code;
}

std::optional<QString> Application::createWindow()
{
    QIcon icon(m_paths.shippedIcon(QStringLiteral("kandrelo")));
    if (icon.isNull())
        icon = QIcon(m_paths.shippedIcon(QStringLiteral("菜单")));
    m_window->setWindowIcon(icon);
    m_tray = std::make_unique<platform::TrayIcon>(icon, QStringLiteral("Kandrelo"));

    if (auto failure = prepareDataStore())
        return failure;
    m_window->layoutMainWindow(false);

    platform::trimWorkingSet();
    m_window->setReady();
    return std::nullopt;
}

std::optional<QString> Application::prepareDataStore()
{
    FirstStartFacts facts;
    if (!QFileInfo::exists(m_paths.categoryFile()))
        facts.localDrives = platform::localDrives();
    if (auto failure = prepareRecordFiles(m_files, m_paths, facts))
        return failure;
    const StoredSettings settings = readSettings(m_files, m_paths);
    m_window->applySettings(settings);
    m_launcher->loadAll(settings);
    return std::nullopt;
}
